/*
 * Checks the replaceable clock and the password hashing. A ScopedFixedClock sets the time the os
 * clock functions report until its scope ends, and scopes may nest. The password tests hash and
 * verify, including stored values that are not hashes.
 */
#include "platform/os/Clock.h"
#include "platform/os/PasswordHash.h"

#include <gtest/gtest.h>

TEST(Clock, FixedMomentIsReportedAndScopeRestoresTheSystemClock)
{
    const QDateTime moment(QDate(2024, 12, 31), QTime(23, 59, 59));
    {
        os::ScopedFixedClock outer(moment);
        EXPECT_EQ(os::CurrentDateTime(), moment);
        EXPECT_EQ(os::CurrentDate(), QDate(2024, 12, 31));
        {
            // One second past 23:59:59 on 31 December, so the date must roll over to the next
            // year.
            os::ScopedFixedClock inner(moment.addSecs(1));
            EXPECT_EQ(os::CurrentDate(), QDate(2025, 1, 1));
        }
        // The end of the inner scope brings back the outer moment, not the system clock.
        EXPECT_EQ(os::CurrentDateTime(), moment);
    }
    EXPECT_FALSE(os::ClockIsFixed());
    EXPECT_LE(qAbs(os::CurrentDateTime().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(Clock, CurrentSecondIsTheLocalTimeToTheSecondAndFollowsAFixedClock)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime second = os::CurrentSecond();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(second.time().msec(), 0);
    EXPECT_EQ(second.timeSpec(), Qt::LocalTime);
    // The result has its milliseconds cut, so it may lie before the first reading: 10:00:05.730
    // gives 10:00:05.000. The lower bound is cut the same way.
    EXPECT_GE(second, before.addMSecs(-before.time().msec()));
    EXPECT_LE(second, after);

    const QDateTime moment(QDate(2024, 12, 31), QTime(23, 59, 59));
    os::ScopedFixedClock fixed(moment);
    EXPECT_EQ(os::CurrentSecond(), moment);
}

TEST(PasswordHash, HashRoundTripsAndIsSaltedArgon2id)
{
    const QString password = QStringLiteral("密码 O'Brien 123");
    const QString hash = os::HashPassword(password);
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_TRUE(os::IsPasswordHash(hash));
    EXPECT_NE(hash, os::HashPassword(password)); // a fresh salt each time
    EXPECT_TRUE(os::VerifyPassword(hash, password));
    // Differs from the password only in the case of two letters.
    EXPECT_FALSE(os::VerifyPassword(hash, QStringLiteral("密码 o'brien 123")));
    EXPECT_FALSE(os::VerifyPassword(hash, QString()));
}

TEST(PasswordHash, EmptyPasswordHashStillNeedsTheEmptyPassword)
{
    const QString hash = os::HashPassword(QString());
    EXPECT_TRUE(os::VerifyPassword(hash, QString()));
    EXPECT_FALSE(os::VerifyPassword(hash, QStringLiteral(" ")));
}

TEST(PasswordHash, LegacyPlainTextAndNoPasswordVerify)
{
    // Stored text without the hash form is compared exactly, case and trailing blank included.
    // Text that begins like a hash but is malformed must not fall back to that comparison, so
    // typing the stored text itself is refused.
    const struct {
        QString stored;
        QString typed;
        bool accepted;
    } cases[] = {
        {QString(), QString(), true}, // NULL: no password set
        {QString(), QStringLiteral("x"), false},
        {QStringLiteral(""), QStringLiteral(""), true},
        {QStringLiteral("abc"), QStringLiteral("abc"), true}, // plain text of an earlier release
        {QStringLiteral("abc"), QStringLiteral("ABC"), false},
        {QStringLiteral("abc"), QStringLiteral("abc "), false},
        {QStringLiteral("abc"), QString(), false},
        {QStringLiteral("$argon2id$broken"), QStringLiteral("$argon2id$broken"), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(os::VerifyPassword(c.stored, c.typed), c.accepted)
            << c.stored.toStdString() << " / " << c.typed.toStdString();
    }
}
