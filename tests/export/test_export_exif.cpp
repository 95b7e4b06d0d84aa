// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExifDates.h"
#include "tests/testutils/testutils.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

const QDateTime Capture(QDate(2005, 5, 27), QTime(0, 53, 20), Qt::UTC);

QSize decodedSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read().size();
}

TEST(ExifDates, AllThreeDatesCarryTheClockReading)
{
    const QByteArray jpeg = makeJpeg(64, 48);
    const QByteArray dated = withExifCaptureDates(jpeg, Capture);
    const ExifDates dates = readExifDates(dated);
    EXPECT_EQ(dates.dateTimeOriginal, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(dates.dateTimeDigitized, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(dates.dateTime, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(decodedSize(dated), QSize(64, 48));
    EXPECT_TRUE(readExifDates(jpeg).dateTimeOriginal.isEmpty());
}

TEST(ExifDates, RewritingReplacesTheOldSegment)
{
    const QByteArray once = withExifCaptureDates(makeJpeg(32, 24), Capture);
    const QByteArray twice = withExifCaptureDates(once, Capture.addYears(1));
    EXPECT_EQ(readExifDates(twice).dateTimeOriginal, QByteArray("2006:05:27 00:53:20"));
    EXPECT_EQ(twice.count("Exif\0\0"), 1);
    EXPECT_EQ(decodedSize(twice), QSize(32, 24));
}

TEST(ExifDates, OtherBytesComeBackUnchanged)
{
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not a jpeg"), QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6)})
        EXPECT_EQ(withExifCaptureDates(bytes, Capture), bytes);
}

} // namespace
