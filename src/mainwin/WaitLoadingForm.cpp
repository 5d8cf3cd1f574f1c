/*
 * Paints the wait panel and animates it with two independent timers, one turning the ring and one
 * advancing the dots. Both need a running event loop, so a blocked GUI thread freezes them. The
 * caption lives in the label alone: each tick reads it back and rewrites it, so a text set from
 * elsewhere gets its dots at the next tick. InstallWaitForm hands the busy state a factory that
 * builds the form inside a given overlay.
 */
#include "mainwin/WaitLoadingForm.h"

#include "mainwin/WaitDots.h"
#include "uikit/WaitOverlay.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

const QColor panelBlue(24, 144, 255);

// A ring of sectors, one of them bright, turning a step every tick.
class SectorRing : public QWidget
{
  public:
    explicit SectorRing(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(56, 56);
        // Twelve steps of 90 ms make one turn in 1080 ms.
        timer_.setInterval(90);
        connect(&timer_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 12;
            update();
        });
    }
    void Start() { timer_.start(); }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin in the centre, each stroke runs from radius 14 to 24. The round cap of
        // the 4 pixel pen adds 2, which stays within the half width of 28.
        painter.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            // Brightness depends on the distance d of sector i from step_, and the added 12 keeps
            // the remainder from going negative. At d = 0 alpha is 1.0, at d = 1 about 0.82 and at
            // d = 11 about 0.21, so even the faintest sector remains visible.
            QColor color = Qt::white;
            color.setAlphaF(
                0.15 + 0.85 * double((i + 12 - step_) % 12 == 0 ? 1.0 : (12 - (i + 12 - step_) % 12) / 14.0));
            painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -14), QPointF(0, -24));
            painter.rotate(30);
        }
    }

  private:
    QTimer timer_;
    int step_ = 0;
};

} // namespace

TFrm_WaitLoading1::TFrm_WaitLoading1(QWidget *overlay) : QWidget(overlay)
{
    setObjectName(QStringLiteral("GridPanel1"));
    resize(450, 180);
    auto *ring = new SectorRing(this);
    ring->setObjectName(QStringLiteral("AID_Content"));
    AID_Content = ring;

    LB_Content = new QLabel(QStringLiteral("正在加载数据，请稍候......"), this);
    LB_Content->setObjectName(QStringLiteral("LB_Content"));
    LB_Content->setWordWrap(true);
    LB_Content->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(16);
    font.setBold(true);
    LB_Content->setFont(font);
    LB_Content->setStyleSheet(QStringLiteral("color: white;"));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("X"));
    SpeedButton1->setFixedSize(23, 24);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-weight: bold; border: none; }"
                       "QToolButton:hover { background: rgba(255,255,255,60); }"));
    // Hides the whole overlay, not just this panel, so the window below can be seen again.
    connect(SpeedButton1, &QToolButton::clicked, this, [overlay] { overlay->hide(); });

    // Columns of 25 %, 28 %, 28 % and 19 %; the text sits in the upper 60 % of the middle columns.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 6, 0);
    // The ring spans both rows and is centred on the full height, while the text ends at the
    // bottom of the upper row.
    grid->addWidget(ring, 0, 0, 2, 1, Qt::AlignCenter);
    grid->addWidget(LB_Content, 0, 1, 1, 2);
    grid->addWidget(SpeedButton1, 0, 3, Qt::AlignTop | Qt::AlignRight);
    grid->setColumnStretch(0, 25);
    grid->setColumnStretch(1, 28);
    grid->setColumnStretch(2, 28);
    grid->setColumnStretch(3, 19);
    grid->setRowStretch(0, 60);
    grid->setRowStretch(1, 40);

    Timer_Run.setInterval(500);
    connect(&Timer_Run, &QTimer::timeout, this, &TFrm_WaitLoading1::Timer_RunTimer);
    StartWaitAnimation();
}

void TFrm_WaitLoading1::StartWaitAnimation()
{
    // The cast relies on AID_Content holding the SectorRing made in the constructor; another
    // widget must not be put there.
    static_cast<SectorRing *>(AID_Content)->Start();
    // With an empty run the next tick shows a single dot, whatever number the caption had before.
    dots_.clear();
    Timer_Run.start();
}

void TFrm_WaitLoading1::Timer_RunTimer()
{
    LB_Content->setText(NextWaitCaption(LB_Content->text(), dots_));
}

void TFrm_WaitLoading1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10); // corner ellipses of 20 x 20
    painter.fillPath(path, panelBlue);
}

void InstallWaitForm()
{
    // The overlay becomes the Qt parent of the form and deletes it along with itself.
    SetWaitPanelFactory([](QWidget *overlay) { return new TFrm_WaitLoading1(overlay); });
}
