// Texts that the program reads from its run-time files and translates there, listed for
// lupdate only; this file is not built.
#include <QtGlobal>

// Trigger and key names of the machine definitions (res/<machine>/Base.xml).
static const char* const machineTexts[] = {
    QT_TRANSLATE_NOOP("QArm", "Gripper"),
    QT_TRANSLATE_NOOP("QArm", "SuctionCup"),
    QT_TRANSLATE_NOOP("QArm", "On"),
    QT_TRANSLATE_NOOP("QArm", "Off"),
};
