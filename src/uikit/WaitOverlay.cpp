#include "uikit/WaitOverlay.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace
{

WaitPanelFactory &PanelFactory()
{
    static WaitPanelFactory factory;
    return factory;
}

QWidget *MakePlainPanel(QWidget *overlay)
{
    auto *panel = new QWidget(overlay);
    panel->setObjectName(QStringLiteral("GridPanel1"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#GridPanel1 { background: rgb(24,144,255); border-radius: 10px; }"
                                        "#LB_Content { color: white; font-size: 14pt; }"));
    panel->resize(450, 180);
    auto *label = new QLabel(panel);
    label->setObjectName(QStringLiteral("LB_Content"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(label);
    return panel;
}

} // namespace

void SetWaitPanelFactory(WaitPanelFactory factory)
{
    PanelFactory() = std::move(factory);
}

WaitOverlay::WaitOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WaitOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    panel_ = PanelFactory() ? PanelFactory()(this) : MakePlainPanel(this);
    label_ = panel_->findChild<QLabel *>(QStringLiteral("LB_Content"));
    designedPanelSize_ = panel_->size();
    parent->installEventFilter(this);
    Place();
}

void WaitOverlay::SetText(const QString &text)
{
    if (label_ != nullptr)
        label_->setText(text);
}

QString WaitOverlay::Text() const
{
    return label_ != nullptr ? label_->text() : QString();
}

void WaitOverlay::Place()
{
    const QSize area = parentWidget()->size();
    setGeometry(QRect(QPoint(0, 0), area));
    // A window smaller than the panel gets a smaller panel: half its height when it is lower, four
    // fifths of its width (and of the designed height) when it is narrower.
    QSize panelSize = designedPanelSize_;
    if (area.height() < designedPanelSize_.height())
        panelSize.setHeight(area.height() / 2);
    if (area.width() < designedPanelSize_.width()) {
        panelSize.setHeight(designedPanelSize_.height() / 5 * 4);
        panelSize.setWidth(area.width() / 5 * 4);
    }
    panel_->resize(panelSize);
    panel_->move((area.width() - panelSize.width()) / 2, (area.height() - panelSize.height()) / 2);
}

bool WaitOverlay::event(QEvent *event)
{
    // Shortcuts and the buttons' mnemonics (Alt+S and the like) would act on the controls under the layer
    // and take the focus there: with the focus on the layer, a key is only a key.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool WaitOverlay::focusNextPrevChild(bool next)
{
    // Tab stays on the layer and the controls laid on it (a cancel button); the form's own controls under
    // it take no input.
    QList<QWidget *> stops{this};
    for (QWidget *child : findChildren<QWidget *>())
        if (child->isVisibleTo(this) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0)
            stops << child;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype step = next ? 1 : stops.size() - 1;
    stops[(at + step) % stops.size()]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool WaitOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Place();
    return QWidget::eventFilter(watched, event);
}

void WaitOverlay::paintEvent(QPaintEvent *)
{
    // Almost transparent: the busy window stays visible under it.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 8));
}

// The layer swallows the operator's input while the work runs.
void WaitOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
void WaitOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
void WaitOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
void WaitOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
void WaitOverlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}
