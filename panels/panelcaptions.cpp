// Captions of the shipped panel files, for the translation: the panel translates the
// caption it reads with the context "XmlPanel".
#include <QtGlobal>

namespace {

[[maybe_unused]] const char* const kPanelCaptions[] = {
    QT_TRANSLATE_NOOP("XmlPanel", "—— MOTION CONTROL ——"),
    QT_TRANSLATE_NOOP("XmlPanel", "Step:"),
    QT_TRANSLATE_NOOP("XmlPanel", "Speed:"),
    QT_TRANSLATE_NOOP("XmlPanel", "Slider:"),
    QT_TRANSLATE_NOOP("XmlPanel", "Line"),
    QT_TRANSLATE_NOOP("XmlPanel", "Rapid"),
    QT_TRANSLATE_NOOP("XmlPanel", "—— END-EFFECTOR CTRL ——"),
    QT_TRANSLATE_NOOP("XmlPanel", "Trigger:"),
    QT_TRANSLATE_NOOP("XmlPanel", "Suction:"),
    QT_TRANSLATE_NOOP("XmlPanel", "ON"),
    QT_TRANSLATE_NOOP("XmlPanel", "OFF"),
    QT_TRANSLATE_NOOP("XmlPanel", "Pen:"),
    QT_TRANSLATE_NOOP("XmlPanel", "Set Pen Height"),
};

} // namespace
