/*
 * Joins a text field and an arrow button into a box that shows a panel of the host form as its
 * drop-down. Opening goes through DropDown, which lets the host prepare the panel in InitPopup
 * before ShowPopupPanel reparents, places and shows it. Because boxes may share a panel, the
 * panel's popupBox property records which box showed it last, and DroppedDown relies on that.
 */
#include "dictionaries/PopupEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

TPopupEdit::TPopupEdit(QWidget *parent) : QWidget(parent)
{
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit"));
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("DropDownButton"));
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
    connect(button_, &QToolButton::clicked, this, &TPopupEdit::DropDown);
}

QString TPopupEdit::Text() const
{
    return edit_->text();
}

void TPopupEdit::SetText(const QString &text)
{
    edit_->setText(text);
}

void TPopupEdit::SetPopupControl(QWidget *panel)
{
    panel_ = panel;
    if (panel_ != nullptr)
        panel_->hide();
}

void TPopupEdit::DropDown()
{
    if (panel_ == nullptr)
        return;
    emit InitPopup();
    ShowPopupPanel();
}

void TPopupEdit::ShowPopupPanel()
{
    if (panel_ == nullptr)
        return;
    QWidget *panel = panel_;
    // Making the panel a window of its own drops the focus the host gave inside it.
    const QPointer<QWidget> focus = panel->focusWidget();
    panel->setParent(window(), Qt::Popup);
    panel->setProperty("popupBox", QVariant::fromValue(static_cast<QObject *>(this)));
    QPoint at = mapToGlobal(QPoint(0, height()));
    // Kept on the screen: above the box when there is no room below it.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // With an area bottom of 1079, a box top at 1000 and a box height of 24, a panel 300 high
        // would reach 1324, so it moves up to y 700.
        if (at.y() + panel->height() > area.bottom())
            at.setY(std::max(area.top(), mapToGlobal(QPoint(0, 0)).y() - panel->height()));
        // The inner max keeps the upper bound from falling below the lower one when the panel is
        // wider than the screen; std::clamp requires that order.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - panel->width())));
    }
    panel->move(at);
    panel->show();
    panel->raise();
    panel->activateWindow();
    if (focus != nullptr && panel->isAncestorOf(focus))
        focus->setFocus(Qt::PopupFocusReason);
}

void TPopupEdit::ClosePopup()
{
    if (DroppedDown())
        panel_->hide();
}

// A panel now open under another box counts as closed here, so ClosePopup does not hide that box's
// drop-down.
bool TPopupEdit::DroppedDown() const
{
    return panel_ != nullptr && panel_->isVisible() &&
           panel_->property("popupBox").value<QObject *>() == static_cast<const QObject *>(this);
}

void TPopupEdit::FocusAtEnd()
{
    edit_->setFocus();
    edit_->deselect();
    edit_->setCursorPosition(edit_->text().size());
}

bool TPopupEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Modifiers are not checked, so Alt+Down acts like Down. Returning true keeps the key from
        // the field.
        if (key->key() == Qt::Key_F4 || key->key() == Qt::Key_Down) {
            DropDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
