// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExifDates.h"

#include "records/ExifMetadata.h"
#include "records/Exiv2Support.h"
#include "records/JpegStructure.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pictarn {

namespace {

const QByteArray ExifHeader("Exif\0\0", 6);
constexpr qsizetype MaximumSegmentPayload = 0xFFFF - 2;

bool isExifSegment(const QByteArray &jpeg, const JpegSegment &segment)
{
    return segment.marker == JpegApp1 && segment.length >= 4 + ExifHeader.size()
        && QByteArrayView(jpeg).sliced(segment.start + 4, ExifHeader.size()) == ExifHeader;
}

// The TIFF structure inside an EXIF segment.
QByteArrayView blockOf(const QByteArray &jpeg, const JpegSegment &segment)
{
    return QByteArrayView(jpeg).sliced(segment.start + 4 + ExifHeader.size(), segment.length - 4 - ExifHeader.size());
}

// The tags of a block as Exiv2 reads them (unknown tags and maker notes included); nothing
// when it gives no tag at all.
std::optional<ParsedExif> tagsOf(QByteArrayView block)
{
    std::optional<ParsedExif> parsed = parseExif(block);
    if (parsed && parsed->data.empty())
        return std::nullopt;
    return parsed;
}

void setAscii(Exiv2::ExifData &data, const char *key, const QByteArray &text)
{
    // A new value of the ASCII type, whatever type a damaged entry had before.
    const Exiv2::AsciiValue value(text.toStdString());
    data[key].setValue(&value);
}

// The APP1 segment holding `data`, written over a copy of `original` in place where Exiv2
// can (every byte it does not change stays, maker notes included), else anew. Nothing when
// it does not fit in one segment or cannot be written.
std::optional<QByteArray> exifSegment(const ParsedExif &tags, QByteArrayView original)
{
    quietExiv2();
    try {
        Exiv2::Blob blob;
        QByteArray inPlace(original.data(), original.size());
        const Exiv2::WriteMethod method =
            inPlace.isEmpty()
                ? (Exiv2::ExifParser::encode(blob, tags.byteOrder, tags.data), Exiv2::wmIntrusive)
                : Exiv2::ExifParser::encode(blob, reinterpret_cast<const Exiv2::byte *>(inPlace.constData()),
                                            uint32_t(inPlace.size()), tags.byteOrder, tags.data);
        const QByteArray payload = method == Exiv2::wmNonIntrusive
            ? inPlace
            : QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
        const qsizetype size = ExifHeader.size() + payload.size();
        if (payload.isEmpty() || size > MaximumSegmentPayload)
            return std::nullopt;
        QByteArray app1;
        app1.reserve(size + 4);
        app1.append(char(0xFF)).append(char(JpegApp1));
        app1.append(char((size + 2) >> 8)).append(char((size + 2) & 0xFF));
        app1.append(ExifHeader).append(payload);
        return app1;
    } catch (...) {
        return std::nullopt;
    }
}

// `jpeg` with `app1` in the place of the segment `replaced`, or without one after the
// start-of-image marker and a JFIF segment that opens the file.
QByteArray spliced(const QByteArray &jpeg, const QList<JpegSegment> &segments, const JpegSegment *replaced,
                   const QByteArray &app1)
{
    QByteArray out;
    out.reserve(jpeg.size() + app1.size());
    if (replaced) {
        out.append(QByteArrayView(jpeg).first(replaced->start));
        out.append(app1);
        out.append(QByteArrayView(jpeg).sliced(replaced->start + replaced->length));
        return out;
    }
    qsizetype at = 2;
    if (!segments.isEmpty() && segments.first().marker == JpegApp0)
        at = segments.first().start + segments.first().length;
    out.append(QByteArrayView(jpeg).first(at));
    out.append(app1);
    out.append(QByteArrayView(jpeg).sliced(at));
    return out;
}

QByteArray readAscii(const Exiv2::ExifData &data, const char *key)
{
    try {
        const auto found = data.findKey(Exiv2::ExifKey(key));
        if (found == data.end() || found->typeId() != Exiv2::asciiString)
            return {};
        const std::string text = found->toString();
        return QByteArray(text.c_str()); // up to the first zero byte
    } catch (...) {
        return {};
    }
}

// Writes the tags of `base` (parsed from `original`), or fresh ones, edited by `edit` and
// given the dates and the note, into `jpeg` in the place of `replaced`. A note too long for
// the segment is left out; tags that cannot be written give way to fresh ones with the dates.
QByteArray withEditedExif(const QByteArray &jpeg, const QList<JpegSegment> &segments, const JpegSegment *replaced,
                          std::optional<ParsedExif> base, QByteArrayView original, const QDateTime &wallClock,
                          const QString &note, const std::function<void(Exiv2::ExifData &)> &edit = {})
{
    const QByteArray date = wallClock.isValid() ? exifDateText(wallClock) : QByteArray();
    QByteArray description = note.toUtf8();
    description.truncate(description.indexOf('\0') < 0 ? description.size() : description.indexOf('\0'));
    const auto dated = [&](ParsedExif tags, QByteArrayView inPlace, bool withNote) -> std::optional<QByteArray> {
        std::vector<std::pair<const char *, QByteArray>> expected;
        try {
            if (edit)
                edit(tags.data);
            if (!date.isEmpty())
                for (const char *key : {"Exif.Image.DateTime", "Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized"}) {
                    setAscii(tags.data, key, date);
                    expected.emplace_back(key, date);
                }
            if (withNote) {
                setAscii(tags.data, "Exif.Image.ImageDescription", description);
                expected.emplace_back("Exif.Image.ImageDescription", description);
            }
        } catch (...) {
            return std::nullopt;
        }
        std::optional<QByteArray> app1 = exifSegment(tags, inPlace);
        if (!app1)
            return std::nullopt;
        // Damaged tags (values that share their bytes) can spoil an edit made in place: only
        // a segment that reads back as written counts.
        const std::optional<ParsedExif> written = tagsOf(QByteArrayView(*app1).sliced(4 + ExifHeader.size()));
        if (!written && !expected.empty())
            return std::nullopt;
        for (const auto &[key, value] : expected)
            if (readAscii(written->data, key) != value)
                return std::nullopt;
        return app1;
    };
    std::optional<QByteArray> app1;
    // The tags kept in place where they can be, then written anew, then fresh ones.
    const std::optional<ParsedExif> fresh = ParsedExif{};
    const std::pair<const std::optional<ParsedExif> *, QByteArrayView> attempts[] = {
        {&base, original}, {&base, QByteArrayView()}, {&fresh, QByteArrayView()}};
    // A note too long for the segment is left out: the dates still go in.
    for (const bool withNote : {true, false}) {
        if (withNote && note.isEmpty())
            continue;
        for (const auto &[tags, inPlace] : attempts) {
            if (!*tags || (tags == &base && inPlace.isEmpty() && original.isEmpty()))
                continue;
            if ((app1 = dated(**tags, inPlace, withNote)))
                break;
        }
        if (app1)
            break;
    }
    if (!app1)
        return jpeg;
    return spliced(jpeg, segments, replaced, *app1);
}

template <typename Visit>
void withFirstExif(const QByteArray &jpeg, Visit visit)
{
    const std::optional<QList<JpegSegment>> segments = jpegHeaderSegments(jpeg);
    if (!segments)
        return;
    for (const JpegSegment &segment : *segments) {
        if (!isExifSegment(jpeg, segment))
            continue;
        if (const std::optional<ParsedExif> tags = tagsOf(blockOf(jpeg, segment)))
            visit(tags->data);
        return;
    }
}

} // namespace

QByteArray exifDateText(const QDateTime &wallClock)
{
    return wallClock.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
}

namespace {

// `jpeg` with its own EXIF segment edited in its place (an unreadable segment is left out and
// a fresh one takes its place; a JPEG without one gets a fresh one).
QByteArray withOwnExifEdited(const QByteArray &jpeg, const QList<JpegSegment> &segments, const QDateTime &wallClock,
                             const QString &note, const std::function<void(Exiv2::ExifData &)> &edit = {})
{
    const auto found = std::find_if(segments.begin(), segments.end(),
                                    [&](const JpegSegment &s) { return isExifSegment(jpeg, s); });
    const JpegSegment *replaced = found != segments.end() ? &*found : nullptr;
    const QByteArrayView original = replaced ? blockOf(jpeg, *replaced) : QByteArrayView();
    std::optional<ParsedExif> tags = replaced ? tagsOf(original) : std::nullopt;
    const QByteArrayView kept = tags ? original : QByteArrayView();
    return withEditedExif(jpeg, segments, replaced, std::move(tags), kept, wallClock, note, edit);
}

} // namespace

QByteArray withExifCaptureDates(const QByteArray &jpeg, const QDateTime &wallClock, const QString &note)
{
    const std::optional<QList<JpegSegment>> parsed = jpegHeaderSegments(jpeg);
    if (!parsed || !wallClock.isValid())
        return jpeg;
    return withOwnExifEdited(jpeg, *parsed, wallClock, note);
}

QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    const std::optional<QList<JpegSegment>> parsed = jpegHeaderSegments(jpeg);
    if (!parsed || orientation < 1 || orientation > 8)
        return jpeg;
    const auto turn = [orientation](Exiv2::ExifData &data) { data["Exif.Image.Orientation"] = uint16_t(orientation); };
    return withOwnExifEdited(jpeg, *parsed, QDateTime(), QString(), turn);
}

QByteArray withPhotoExif(const QByteArray &jpeg, QByteArrayView source, const QSize &uprightSize,
                         const QDateTime &wallClock, const QString &note)
{
    const std::optional<QList<JpegSegment>> parsed = jpegHeaderSegments(jpeg);
    if (!parsed)
        return jpeg;
    // A TIFF file's tags describe its own strips: only an EXIF block is carried over.
    const QByteArrayView block = exifBlock(source);
    const bool exifOfItsOwn = !block.isEmpty() && block.data() != source.data();
    std::optional<ParsedExif> tags = exifOfItsOwn ? tagsOf(block) : std::nullopt;
    if (!tags && !wallClock.isValid() && note.isEmpty())
        return jpeg;
    const int orientation = readExifMetadata(source).orientation;
    const auto upright = [&](Exiv2::ExifData &data) {
        if (data.empty())
            return;
        // The pixels stand upright now; a preview the camera made of the stored pixels does not.
        data["Exif.Image.Orientation"] = uint16_t(1);
        if (orientation != 1)
            Exiv2::ExifThumb(data).erase();
        for (const auto &[key, value] : {std::pair{"Exif.Photo.PixelXDimension", uprightSize.width()},
                                         std::pair{"Exif.Photo.PixelYDimension", uprightSize.height()}}) {
            const auto found = data.findKey(Exiv2::ExifKey(key));
            if (found != data.end() && value > 0)
                found->setValue(std::to_string(value));
        }
    };
    const QByteArrayView kept = tags ? block : QByteArrayView();
    return withEditedExif(jpeg, *parsed, nullptr, std::move(tags), kept, wallClock, note, upright);
}

ExifDates readExifDates(const QByteArray &jpeg)
{
    ExifDates dates;
    withFirstExif(jpeg, [&](const Exiv2::ExifData &data) {
        dates.dateTime = readAscii(data, "Exif.Image.DateTime");
        dates.dateTimeOriginal = readAscii(data, "Exif.Photo.DateTimeOriginal");
        dates.dateTimeDigitized = readAscii(data, "Exif.Photo.DateTimeDigitized");
    });
    return dates;
}

QString readExifImageDescription(const QByteArray &jpeg)
{
    QString description;
    withFirstExif(jpeg, [&](const Exiv2::ExifData &data) {
        description = QString::fromUtf8(readAscii(data, "Exif.Image.ImageDescription"));
    });
    return description;
}

} // namespace pictarn
