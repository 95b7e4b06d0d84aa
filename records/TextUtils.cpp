#include "records/TextUtils.h"

namespace pictarn {
QString FilterImageName(const QString &name) { return name; }
} // namespace pictarn
