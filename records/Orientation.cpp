// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Orientation.h"

#include "records/ExifMetadata.h"

#include <QTransform>

namespace pictarn {

namespace {

// Turns clockwise, as y runs downward in an image. uprightImage builds the orientations from this
// and a mirroring, while orientationAfterTurns does the same sums on a table, without pixels.
QImage rotated(const QImage &image, int degrees)
{
    return image.transformed(QTransform().rotate(degrees));
}

} // namespace

QImage uprightImage(const QImage &stored, int orientation)
{
    if (stored.isNull())
        return stored;
    QImage upright;
    switch (orientation) {
    case 2: upright = stored.mirrored(true, false); break;
    case 3: upright = rotated(stored, 180); break;
    case 4: upright = stored.mirrored(false, true); break;
    case 5: upright = rotated(stored.mirrored(false, true), 90); break; // transposed
    case 6: upright = rotated(stored, 90); break;
    case 7: upright = rotated(stored.mirrored(true, false), 90); break; // transversed
    case 8: upright = rotated(stored, 270); break;
    default: return stored;
    }
    // Set for each case alike, so the upright picture keeps the logical scale of the stored one.
    upright.setDevicePixelRatio(stored.devicePixelRatio());
    return upright;
}

QSize uprightSize(const QSize &stored, int orientation)
{
    return orientationSwapsAxes(orientation) ? stored.transposed() : stored;
}

QSize storedSize(const QSize &upright, int orientation)
{
    // Swapping width and height undoes itself, so this is the same step as in uprightSize.
    return orientationSwapsAxes(orientation) ? upright.transposed() : upright;
}

int orientationAfterTurns(int orientation, int quarterTurns)
{
    // Each orientation as a mirror (first) and the quarter turns clockwise that then make
    // the stored picture upright.
    struct Form {
        bool mirrored;
        int turns;
    };
    // Indexed by orientation; entry 0 only fills the place. The mirror is the left-right one, so
    // orientation 4, a top-bottom flip, is that mirror and two turns.
    static constexpr Form forms[9] = {{false, 0}, {false, 0}, {true, 0}, {false, 2}, {true, 2},
                                      {true, 3},  {false, 1}, {true, 1}, {false, 3}};
    const Form form = orientation >= 1 && orientation <= 8 ? forms[orientation] : forms[1];
    // The second remainder lifts negative turns into 0 to 3: orientation 6 turned by -2 gives -1,
    // then 3, which is orientation 8.
    const int total = (((form.turns + quarterTurns) % 4) + 4) % 4;
    for (int value = 1; value <= 8; ++value)
        if (forms[value].mirrored == form.mirrored && forms[value].turns == total)
            return value;
    return 1;
}

} // namespace pictarn
