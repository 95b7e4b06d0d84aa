#include "records/PalmText.h"

namespace pictarn {
QString StringWithPalmCString(QByteArrayView bytes) { return QString::fromLatin1(bytes); }
QString StringWithPalmBytes(QByteArrayView bytes) { return QString::fromLatin1(bytes); }
QDateTime dateWithPalmSeconds(quint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds) - PalmEpochOffset, Qt::UTC);
}
QString trimWhitespace(const QString &text) { return text.trimmed(); }
} // namespace pictarn
