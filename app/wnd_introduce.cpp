#include "wnd_introduce.h"

#include "ui_wnd_introduce.h"

#include <QGraphicsOpacityEffect>
#include <QPixmap>

namespace {

// One picture per machine kind: arm, delta, SCARA, six-axis.
const char* const const_bg[] = {":/res/image/arm.png", ":/res/image/delta.png", ":/res/image/scara.png",
                                ":/res/image/six.png"};
constexpr int kPictures = int(sizeof const_bg / sizeof const_bg[0]);
constexpr int kTickMs = 100;
// The pictures are drawn at four times the size they are shown at.
constexpr qreal kPictureScale = 4.0;

} // namespace

wnd_Introduce::wnd_Introduce(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui_wnd_Introduce>())
{
    m_ui->setupUi(this);
    m_effect = new QGraphicsOpacityEffect(m_ui->label);
    m_ui->label->setGraphicsEffect(m_effect);
    m_opacity = 1.0;
    m_step = -0.1;
    m_index = 0;
    m_effect->setOpacity(m_opacity);
    m_ui->label->setAlignment(Qt::AlignCenter);
    showPicture();
    connect(&m_timer, &QTimer::timeout, this, &wnd_Introduce::Tick);
    m_timer.start(kTickMs);
}

wnd_Introduce::~wnd_Introduce() = default;

void wnd_Introduce::showPicture()
{
    // Decoded only while the page is on show: the page is built at start-up but rarely shown.
    if (!isVisible() || m_shownIndex == m_index)
        return;
    QPixmap picture(QLatin1String(const_bg[m_index]));
    picture.setDevicePixelRatio(kPictureScale);
    m_ui->label->setPixmap(picture);
    m_shownIndex = m_index;
}

void wnd_Introduce::Tick()
{
    m_opacity += m_step;
    // Slow near full opacity, fast below.
    if (m_step > 0)
        m_step = m_opacity > 0.8 ? 0.05 : 0.1;
    else if (m_step < 0)
        m_step = m_opacity < 0.8 ? -0.1 : (m_opacity < 0.9 ? -0.05 : -0.01);

    if (m_opacity < 0) {
        m_opacity = 0;
        m_index = (m_index + 1) % kPictures;
        showPicture();
        m_step = -m_step;
    } else if (m_opacity > 1) {
        m_opacity = 1;
        m_step = -m_step;
    }
    m_effect->setOpacity(m_opacity);
}

void wnd_Introduce::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showPicture();
    m_timer.start(kTickMs);
}

void wnd_Introduce::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
