// SPDX-License-Identifier: MIT
#include "change_log.h"

#include <QList>
#include <QStringView>

namespace bl {

void appendChange(QString& list, std::int32_t offset) {
    list += QString::number(offset); // plain digits whatever the locale
    list += QLatin1Char(',');
}

std::vector<std::int32_t> listedOffsets(const QString& list) {
    std::vector<std::int32_t> offsets;
    const auto items = QStringView(list).split(QLatin1Char(','));
    // Every item ends with ",", so the last item is always empty.
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        offsets.push_back(items[i].toInt());
    }
    return offsets;
}

} // namespace bl
