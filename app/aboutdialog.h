#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class Ui_AboutDialog;

// The program's version and a line about who makes it. The main window shows it modally
// and also builds one, unshown, to read the version for its title. GUI thread only.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The version text ("1.013"), trimmed; the same in every interface language.
    QString getVersion();

private:
    std::unique_ptr<Ui_AboutDialog> m_ui;
};
