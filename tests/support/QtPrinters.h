/*
 * Overloads that GoogleTest finds by argument-dependent lookup, so they have to stand in the
 * namespace of their types, here the global one. Without its overload a QString would be printed
 * as a container of single characters.
 */
#pragma once
// Lets GoogleTest print Qt texts readably in failure messages.

#include "base/Outcome.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list.at(i).toStdString() << '"';
    *os << '}';
}

inline void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << 'x' << size.height();
}

inline void PrintTo(const Outcome &outcome, std::ostream *os)
{
    *os << (outcome.ok ? "success" : "failure") << " \"" << outcome.error.toStdString() << '"';
}
