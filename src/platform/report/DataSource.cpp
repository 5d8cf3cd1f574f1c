/*
 * Finds a field's position by searching the names in order; the first match wins.
 */
#include "platform/report/DataSource.h"

namespace report
{

int DataSource::FieldIndex(const QString &name) const
{
    const QStringList names = FieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace report
