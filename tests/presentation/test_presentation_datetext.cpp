// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/DateText.h"
#include "tests/testutils/testutils.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>

namespace pictarn {
namespace {

// Settings of these tests live in a folder of this process's own, never in the user's settings
// and never in a file that the other test processes, run in parallel, clear and write.
class TestSettingsEnvironment : public ::testing::Environment
{
public:
    // Runs before the first test. The organization and application names must be set by then,
    // because the tests create QSettings without arguments and that constructor takes its location
    // from these names.
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("PictarnTests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_presentation_datetext"));
        // setPath does not affect QSettings objects that already exist, so it has to run before
        // any test opens one. Both formats are redirected, whichever of them the code under test
        // uses.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    }

private:
    QTemporaryDir m_settingsDir;
};
// The variable exists to run the registration during static initialization, ahead of the test run.
// GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto *const settingsEnvironment = ::testing::AddGlobalTestEnvironment(new TestSettingsEnvironment);

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Sunday 2005-03-06 19:08:09.045 UTC.
QDateTime sundayEvening()
{
    return QDateTime(QDate(2005, 3, 6), QTime(19, 8, 9, 45), QTimeZone::utc());
}

// ---------------------------------------------------------------- month correction

struct CombinedCase
{
    const char *date;
    const char *time;
    const char *expected;
};

class CombinedFormat : public ::testing::TestWithParam<CombinedCase>
{
};

// The date and time formats are joined first and the month is corrected in the joined text. The
// first %1m becomes %m unless it stands at the very start.
TEST_P(CombinedFormat, joinsWithOneSpaceAndCorrectsTheFirstMonth)
{
    const CombinedCase &c = GetParam();
    EXPECT_EQ(shortDateTimeFormat(s(c.date), s(c.time)), s(c.expected));
}

// In "%d.%1m.%Y" with "%H:%M %1m" the first month is widened and the second stays. A leading %1m
// is kept and also ends the search, so "%1m/%e/%1m" is unchanged. With "%Y" and "%1m" the month
// comes from the time part and is still corrected, and two empty formats leave the joining space.
INSTANTIATE_TEST_SUITE_P(Cases, CombinedFormat,
                         ::testing::Values(CombinedCase{"%d.%1m.%Y", "%H:%M", "%d.%m.%Y %H:%M"},
                                           CombinedCase{"%1m/%e/%y", "%H:%M", "%1m/%e/%y %H:%M"},
                                           CombinedCase{"%d.%1m.%Y", "%H:%M %1m", "%d.%m.%Y %H:%M %1m"},
                                           CombinedCase{"%1m/%e/%1m", "%H", "%1m/%e/%1m %H"},
                                           CombinedCase{"%Y", "%1m", "%Y %m"},
                                           CombinedCase{"%Y-%m-%d", "%H:%M:%S", "%Y-%m-%d %H:%M:%S"},
                                           CombinedCase{"", "", " "}));

// ---------------------------------------------------------------- directives

struct DirectiveCase
{
    const char *format;
    const char *expected;
};

class Directive : public ::testing::TestWithParam<DirectiveCase>
{
};

// Fixing the zone to UTC and the locale to C makes the expected texts independent of the machine
// running the test.
TEST_P(Directive, formatsTheFixedDateInUtc)
{
    const DirectiveCase &c = GetParam();
    EXPECT_EQ(formatCalendarDate(s(c.format), sundayEvening(), QTimeZone::utc(), QLocale::c()), s(c.expected));
}

// A 1 after the percent sign drops the leading zero: %M gives 08 and %1M gives 8. %F is
// milliseconds, and %j is the day of the year, 31 + 28 + 6 = 065. Unknown directives and a lone
// percent at the end are copied unchanged, so "100%%%1" turns %% into one percent sign, keeps the
// unfinished %1 and gives "100%%1".
INSTANTIATE_TEST_SUITE_P(
    Cases, Directive,
    ::testing::Values(DirectiveCase{"%%", "%"}, DirectiveCase{"%a %A", "Sun Sunday"},
                      DirectiveCase{"%b %B", "Mar March"}, DirectiveCase{"%c", "Sun Mar 06 19:08:09 UTC 2005"},
                      DirectiveCase{"%d %1d %e", "06 6 6"}, DirectiveCase{"%F", "045"},
                      DirectiveCase{"%H %1H %I %1I %p", "19 19 07 7 PM"}, DirectiveCase{"%j", "065"},
                      DirectiveCase{"%m %1m", "03 3"}, DirectiveCase{"%M %1M %S %1S", "08 8 09 9"},
                      DirectiveCase{"%w", "0"}, DirectiveCase{"%y %Y", "05 2005"},
                      DirectiveCase{"%Z %z", "UTC +0000"},
                      DirectiveCase{"at %1H.%M h", "at 19.08 h"},
                      DirectiveCase{"%q %1q %1e %", "%q %1q %1e %"}, DirectiveCase{"100%%%1", "100%%1"}));

TEST(DirectiveZone, convertsIntoTheGivenZone)
{
    // A negative offset with a half hour checks the sign and the minutes: 19:08 minus 3:30 is
    // 15:38, and %z prints -0330.
    const QTimeZone minusThreeThirty(-(3 * 3600 + 30 * 60));
    EXPECT_EQ(formatCalendarDate(QStringLiteral("%H:%M %z"), sundayEvening(), minusThreeThirty, QLocale::c()),
              QStringLiteral("15:38 -0330"));
    // Nine hours on, 19:08 passes midnight to 04:08, so weekday, day and AM must all come from the
    // converted time and not from the UTC one.
    const QTimeZone plusNine(9 * 3600);
    EXPECT_EQ(formatCalendarDate(QStringLiteral("%a %e %1I %p %z"), sundayEvening(), plusNine, QLocale::c()),
              QStringLiteral("Mon 7 4 AM +0900"));
}

TEST(DirectiveLocale, namesComeFromTheLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(formatCalendarDate(QStringLiteral("%A, %e. %B"), sundayEvening(), QTimeZone::utc(), german),
              s("Sonntag, 6. März"));
}

// A default QDateTime is invalid, and the result is empty text rather than a format with blank or
// zero fields.
TEST(DirectiveInvalid, anInvalidDateGivesNoText)
{
    EXPECT_TRUE(formatCalendarDate(QStringLiteral("%Y"), QDateTime(), QTimeZone::utc(), QLocale::c()).isEmpty());
}

// ---------------------------------------------------------------- Qt formats

struct QtFormatCase
{
    const char *qt;
    const char *calendar;
};

class QtFormat : public ::testing::TestWithParam<QtFormatCase>
{
};

// Translates Qt's pattern letters into percent directives, so that a locale's own patterns can go
// through the same formatter as formats stored by the user.
TEST_P(QtFormat, convertsToCalendarFormat)
{
    const QtFormatCase &c = GetParam();
    EXPECT_EQ(calendarFormatFromQtFormat(s(c.qt)), s(c.calendar));
}

// The letter h means a 12-hour clock only if an unquoted AM/PM marker occurs in the pattern:
// "h.m.s a" gives %1I, but "h 'am'" gives %1H because its marker is quoted text. Capital H stays
// 24-hour even beside a marker. Literal percent signs are doubled so the formatter prints them, a
// doubled quote yields one quote, and an unclosed quote runs to the end. In "yyy" two letters form
// the year and the third is literal text.
INSTANTIATE_TEST_SUITE_P(
    Cases, QtFormat,
    ::testing::Values(QtFormatCase{"M/d/yy", "%1m/%e/%y"}, QtFormatCase{"h:mm AP", "%1I:%M %p"},
                      QtFormatCase{"dd.MM.yy", "%d.%m.%y"}, QtFormatCase{"HH:mm", "%H:%M"},
                      QtFormatCase{"dd/MM/yyyy", "%d/%m/%Y"}, QtFormatCase{"yyyy/MM/dd", "%Y/%m/%d"},
                      QtFormatCase{"H:mm", "%1H:%M"}, QtFormatCase{"dddd, MMMM d, yyyy", "%A, %B %e, %Y"},
                      QtFormatCase{"ddd MMM", "%a %b"}, QtFormatCase{"hh:mm:ss.zzz ap", "%I:%M:%S.%F %p"},
                      QtFormatCase{"hh:mm t", "%H:%M %Z"}, QtFormatCase{"h.m.s a", "%1I.%1M.%1S %p"},
                      QtFormatCase{"H.m.s a", "%1H.%1M.%1S %p"},
                      QtFormatCase{"HH'h'mm", "%Hh%M"}, QtFormatCase{"d 'de' MMMM", "%e de %B"},
                      QtFormatCase{"h 'am'", "%1H am"}, QtFormatCase{"'it''s' h", "it's %1H"},
                      QtFormatCase{"''yy", "'%y"}, QtFormatCase{"'50%' 50%", "50%% 50%%"},
                      QtFormatCase{"yyy y", "%yy y"}, QtFormatCase{"'open", "open"}));

// A locale's own short formats, converted, give the text the locale itself gives.
class LocaleFormat : public ::testing::TestWithParam<const char *>
{
};

// The expected text is taken from QLocale at run time, not written out here, so the test holds
// when a Qt release changes a locale's patterns.
TEST_P(LocaleFormat, convertedShortFormatsMatchTheLocale)
{
    const QLocale locale(s(GetParam()));
    const QDateTime date = sundayEvening();
    const QString dateFormat = calendarFormatFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
    const QString timeFormat = calendarFormatFromQtFormat(locale.timeFormat(QLocale::ShortFormat));
    EXPECT_EQ(formatCalendarDate(dateFormat, date, QTimeZone::utc(), locale),
              locale.toString(date.date(), QLocale::ShortFormat));
    EXPECT_EQ(formatCalendarDate(timeFormat, date, QTimeZone::utc(), locale),
              locale.toString(date.time(), QLocale::ShortFormat));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleFormat, ::testing::Values("en_US", "de_DE", "fr_FR", "ja_JP"));

// A US date begins with the month, so its %1m stands at the start of the joined format and escapes
// the correction. Were it widened, months before October would gain a leading zero.
TEST(LocaleFormatUs, keepsItsLeadingMonthThroughTheCorrection)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString format = shortDateTimeFormat(calendarFormatFromQtFormat(us.dateFormat(QLocale::ShortFormat)),
                                               calendarFormatFromQtFormat(us.timeFormat(QLocale::ShortFormat)));
    const QDateTime date(QDate(2005, 12, 5), QTime(14, 30), QTimeZone::utc());
    EXPECT_EQ(format, QStringLiteral("%1m/%e/%y %1I:%M %p"));
    EXPECT_EQ(formatCalendarDate(format, date, QTimeZone::utc(), us), QStringLiteral("12/5/05 2:30 PM"));
}

// ---------------------------------------------------------------- the user's formats

class UserFormats : public ::testing::Test
{
protected:
    // Clearing before and after each test keeps stored formats from leaking into the next one,
    // even when a test stops early on a failure.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    // The old keys have to go as well: a value left under one of them would be moved to the new
    // key on the next read and would hide the locale's default.
    static void clear()
    {
        QSettings settings;
        for (const char *key : {ShortDateFormatKey, TimeFormatKey, OldShortDateFormatKey, OldTimeFormatKey})
            settings.remove(QLatin1String(key));
    }
    static void set(const char *date, const char *time)
    {
        QSettings settings;
        settings.setValue(QLatin1String(ShortDateFormatKey), s(date));
        settings.setValue(QLatin1String(TimeFormatKey), s(time));
    }
};

// Relies on SetUp having removed the four keys, since a stored format takes precedence over the
// system locale.
TEST_F(UserFormats, absentKeysComeFromTheSystemLocale)
{
    EXPECT_EQ(userShortDateFormat(), calendarFormatFromQtFormat(QLocale::system().dateFormat(QLocale::ShortFormat)));
    EXPECT_EQ(userTimeFormat(), calendarFormatFromQtFormat(QLocale::system().timeFormat(QLocale::ShortFormat)));
}

TEST_F(UserFormats, keysOverrideTheLocaleAndAreReadOnEveryCall)
{
    set("%d.%1m.%Y", "%H:%M");
    // The formats are read, changed and read again within one process, so a value cached at the
    // first call would fail the second pair of checks.
    EXPECT_EQ(userShortDateFormat(), QStringLiteral("%d.%1m.%Y"));
    EXPECT_EQ(userTimeFormat(), QStringLiteral("%H:%M"));
    set("%1m/%e/%y", "%1I:%M %p");
    EXPECT_EQ(userShortDateFormat(), QStringLiteral("%1m/%e/%y"));
    EXPECT_EQ(userTimeFormat(), QStringLiteral("%1I:%M %p"));
}

TEST_F(UserFormats, formatsUnderTheOldKeysMoveToTheNewOnesOnce)
{
    {
        QSettings settings;
        settings.setValue(QLatin1String(OldShortDateFormatKey), s("%d.%1m.%Y"));
        settings.setValue(QLatin1String(OldTimeFormatKey), s("%H:%M"));
    }
    // Reading is what triggers the move: the first call finds nothing under the new key, takes the
    // old value, stores it under the new key and removes the old one. These calls must therefore
    // come before the key checks below.
    EXPECT_EQ(userShortDateFormat(), QStringLiteral("%d.%1m.%Y"));
    EXPECT_EQ(userTimeFormat(), QStringLiteral("%H:%M"));
    QSettings settings;
    EXPECT_FALSE(settings.contains(QLatin1String(OldShortDateFormatKey)));
    EXPECT_FALSE(settings.contains(QLatin1String(OldTimeFormatKey)));
    EXPECT_EQ(settings.value(QLatin1String(ShortDateFormatKey)).toString(), QStringLiteral("%d.%1m.%Y"));
    EXPECT_EQ(settings.value(QLatin1String(TimeFormatKey)).toString(), QStringLiteral("%H:%M"));
    // A format set under the new key wins over one left under the old key.
    settings.setValue(QLatin1String(OldTimeFormatKey), s("%I:%M"));
    EXPECT_EQ(userTimeFormat(), QStringLiteral("%H:%M"));
}

struct UserCase
{
    const char *date;
    const char *time;
    const char *expected;
};

// Inherits the clearing of the settings from UserFormats and adds only the parameter, so each case
// starts without stored formats.
class UserFormatText : public UserFormats, public ::testing::WithParamInterface<UserCase>
{
};

// Covers the whole path: formats read from the settings, joined, month corrected, then applied in
// the zone passed in.
TEST_P(UserFormatText, withTimeZoneUsesTheCorrectedFormat)
{
    const UserCase &c = GetParam();
    set(c.date, c.time);
    const QDateTime date(QDate(2005, 12, 5), QTime(14, 30, 7), QTimeZone::utc());
    EXPECT_EQ(shortDateTimeStringWithTimeZone(date, QTimeZone::utc()), s(c.expected));
}

// In "%d.%1m.%Y" the day keeps its zero (05), while %e in the next case drops it (5). The last
// format has no %1m, so the correction leaves it alone, and %Z prints the abbreviation of the zone
// given.
INSTANTIATE_TEST_SUITE_P(Cases, UserFormatText,
                         ::testing::Values(UserCase{"%d.%1m.%Y", "%H:%M", "05.12.2005 14:30"},
                                           UserCase{"%e.%1m.%Y", "%H:%M", "5.12.2005 14:30"},
                                           UserCase{"%1m/%e/%y", "%1I:%M %p", "12/5/05 2:30 PM"},
                                           UserCase{"%b %e, %Y", "%H:%M:%S %Z", "Dec 5, 2005 14:30:07 UTC"}));

// ---------------------------------------------------------------- handheld time, any computer zone

class ProcessTimeZone : public UserFormats
{
protected:
    // Overriding hides the base version, so it is called explicitly to clear the stored formats.
    // Whether TZ was set is kept apart from its value, because an unset TZ and an empty one do not
    // mean the same.
    void SetUp() override
    {
        UserFormats::SetUp();
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_tz = qgetenv("TZ");
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
        // The C library keeps its own copy of the zone rules, so changing the variable is followed
        // by tzset. Without it, later tests in this process could still see the last zone used
        // here.
        tzset();
        UserFormats::TearDown();
    }
    // Changes the zone for the whole process, which is why TearDown puts it back.
    static void useZone(const char *tz)
    {
        qputenv("TZ", tz);
        tzset();
    }

private:
    bool m_hadTz = false;
    QByteArray m_tz;
};

TEST_F(ProcessTimeZone, handheldSecondsShowTheClockReadingInEveryZone)
{
    constexpr qint64 palmToUnix = 2082844800;
    // Larger than 2147483647, so it does not fit a signed 32-bit integer; qint64 keeps the value
    // and the subtraction exact.
    constexpr qint64 handheldSeconds = 3216637807; // the handheld's clock read 2005-12-05 14:30:07
    set("%1m/%e/%y", "%H:%M:%S");
    struct ZoneCase
    {
        const char *tz;
        const char *local; // the same moment on the computer's own clock
    };
    for (const ZoneCase &zone : {ZoneCase{"America/New_York", "12/5/05 09:30:07"},
                                 ZoneCase{"Asia/Tokyo", "12/5/05 23:30:07"}, ZoneCase{"UTC", "12/5/05 14:30:07"}}) {
        SCOPED_TRACE(zone.tz);
        useZone(zone.tz);
        // The difference, 1133793007, is 2005-12-05 14:30:07 when read as UTC. The handheld stores
        // its clock reading without a zone, so treating it as UTC preserves the digits.
        const QDateTime date = QDateTime::fromSecsSinceEpoch(handheldSeconds - palmToUnix, QTimeZone::utc());
        // Formatting in the same zone the date was built in returns the handheld's reading
        // whatever TZ says.
        EXPECT_EQ(shortDateTimeStringWithTimeZone(date, QTimeZone::utc()), QStringLiteral("12/5/05 14:30:07"));
        EXPECT_EQ(formatCalendarDate(QStringLiteral("%Y-%m-%d %H:%M:%S"), date, QTimeZone::utc(), QLocale::c()),
                  QStringLiteral("2005-12-05 14:30:07"));
        // Without a zone argument the text uses the computer's zone, so the same value shifts:
        // 14:30:07 becomes 09:30:07 in New York, five hours behind in December, and 23:30:07 in
        // Tokyo.
        EXPECT_EQ(shortDateTimeString(date), s(zone.local));
    }
}

} // namespace
} // namespace pictarn
