#pragma once

#include <QObject>
#include <QString>

// One machine of the machine list: its definition folder and display name.
// Created, initialised and owned by the registry (globalData).
class QMachine : public QObject
{
    Q_OBJECT
public:
    explicit QMachine(QObject* parent = nullptr) : QObject(parent) {}

    // Reads the machine's definition files; false with an error-log line on failure.
    virtual bool Initial() = 0;

    // Folder name under res/ (the machine kind) and display name (registry key).
    QString m_config;
    QString m_name;
};
