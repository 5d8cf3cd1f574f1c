#pragma once
// The text a list grid shows over its cells while it has no rows, read back for assertions.

#include "platform/ui/GridView.h"

#include <QLabel>
#include <QString>

namespace testsupport
{

// The shown no-data text; empty while the grid shows none.
inline QString ShownNoDataText(const ui::GridView &view)
{
    const auto *hint = view.viewport()->findChild<QLabel *>(QStringLiteral("NoDataHint"));
    return hint && hint->isVisible() ? hint->text() : QString();
}

} // namespace testsupport
