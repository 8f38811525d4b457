#pragma once

#include <QObject>
#include <QString>

// The hand-tracking source. No device binding is built here: nothing in the program raises
// these signals. A binding may emit them from any thread; receivers get them queued.
class QLeapMotionControler : public QObject
{
    Q_OBJECT
public:
    explicit QLeapMotionControler(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void sigInitial(float x, float y, float z, bool grab);
    void sigHandInfo(float x, float y, float z, bool grab);
    void sigMessage(int kind, QString text);
};

extern QLeapMotionControler g_LeapMotionControler;
