/*
 * Builds a row of labels from a list of widths and keeps them in panels_, whose order gives the
 * index that the accessors check and that a click, caught by the event filter on the labels,
 * reports through PanelClicked.
 */
#include "platform/ui/PanelStatusBar.h"

#include <QEvent>
#include <QLabel>

namespace ui
{

PanelStatusBar::PanelStatusBar(const std::vector<int> &widths, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (size_t i = 0; i < widths.size(); ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0)
            panel->setFixedWidth(widths[i]);
        // Permanent widgets are not covered by a temporary status message. With widths {100, 0}
        // panel 0 keeps 100 pixels and panel 1 stretches over what is left.
        addPermanentWidget(panel, widths[i] > 0 ? 0 : 1);
        panel->installEventFilter(this);
        panels_.push_back(panel);
    }
}

void PanelStatusBar::SetPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < PanelCount())
        panels_[size_t(panel)]->setText(text);
}

QString PanelStatusBar::PanelText(int panel) const
{
    return panel >= 0 && panel < PanelCount() ? panels_[size_t(panel)]->text() : QString();
}

QLabel *PanelStatusBar::Panel(int panel) const
{
    return panel >= 0 && panel < PanelCount() ? panels_[size_t(panel)] : nullptr;
}

void PanelStatusBar::SetPanelWidth(int panel, int width)
{
    if (QLabel *label = Panel(panel))
        label->setFixedWidth(width);
}

bool PanelStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    // A release of any mouse button counts, and the event still goes on to the label.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < PanelCount(); ++i)
            if (panels_[size_t(i)] == watched)
                emit PanelClicked(i);
    }
    return QStatusBar::eventFilter(watched, event);
}

} // namespace ui
