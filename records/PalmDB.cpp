#include "records/PalmDB.h"

#include "records/Failure.h"

namespace pictarn {
// Placeholder until the reader lands.
std::shared_ptr<PalmDB> PalmDB::dbWithFile(const QString &path)
{
    throw Failure(QStringLiteral("PalmDB"), path);
}
std::shared_ptr<PalmDB> PalmDB::dbWithBytes(QByteArray, const QString &origin)
{
    throw Failure(QStringLiteral("PalmDB"), origin);
}
PalmRecord PalmDB::recordAtIndex(quint32) const { return {}; }
std::optional<PalmRecord> PalmDB::recordWithUID(quint32) const { return std::nullopt; }
QByteArray PalmDB::appInfo() const { return {}; }
std::optional<QByteArray> PalmDB::streamData() const { return std::nullopt; }
QString PalmDB::name() const { return {}; }
void PalmDB::parse() {}
} // namespace pictarn
