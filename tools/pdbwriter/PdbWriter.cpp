#include "tools/pdbwriter/PdbWriter.h"
// Placeholder until the writer lands.
namespace pictarn::tools {
PdbWriter::Record &PdbWriter::addRecord(const QByteArray &data, quint8 category, quint32 uniqueID, quint8 attributes)
{
    records.push_back({data, attributes, category, uniqueID});
    return records.back();
}
void PdbWriter::setCategories(const QStringList &names) { appInfo = categoryBlock(names); }
QByteArray PdbWriter::categoryBlock(const QStringList &) { return QByteArray(276, '\0'); }
PdbWriter PdbWriter::fileStream(const QByteArray &, int) { return {}; }
QByteArray PdbWriter::toBytes() const { return {}; }
bool PdbWriter::writeFile(const QString &) const { return false; }
void putBE16(QByteArray &, int, quint16) {}
void putBE32(QByteArray &, int, quint32) {}
void putLE16(QByteArray &, int, quint16) {}
void putLE32(QByteArray &, int, quint32) {}
} // namespace pictarn::tools
