// SPDX-License-Identifier: MIT
#include "form_user.h"

namespace bl::tables {

namespace {
constexpr int kBytesPerPage = 512;
} // namespace

// The six offset digits and three blanks fill columns 0 to 8, then each byte takes two digits and
// a blank. Byte 37 is sixth on its row, so its digits start at 9 + 3 * 5 = 24.
int hexColumnOf(int onPage) {
    return 9 + 3 * (onPage % 16);
}
int charColumnOf(int onPage) {
    return 60 + onPage % 16;
}

// A column is 6 points wide and a row 9 high, so column 9 starts at point 54. Byte 21 is pressed
// at 145,12.
void FormUser::pressHex(int onPage, int shift) {
    press(54 + 18 * (onPage % 16) + 1, 9 * (onPage / 16) + 3, kLeftButton, shift);
}

void FormUser::pressChar(int onPage, int shift) {
    press(360 + 6 * (onPage % 16) + 1, 9 * (onPage / 16) + 3, kLeftButton, shift);
}

// Counts the rows with text, so rowsShown() - 1 is the last such row only while no row above it is
// blank.
int FormUser::rowsShown() const {
    int shown = 0;
    for (int r = 0; r < 32; ++r) {
        shown += row(r).isEmpty() ? 0 : 1;
    }
    return shown;
}

// row() drops the blanks at a row's end; padding to 80 columns makes a cell past the text read as
// spaces instead of a shorter string.
QString FormUser::hexCell(int onPage) const {
    return row(onPage / 16).leftJustified(80).mid(hexColumnOf(onPage), 2);
}

QString FormUser::charCell(int onPage) const {
    return row(onPage / 16).leftJustified(80).mid(charColumnOf(onPage), 1);
}

// Cells past the end of the file are not compared. The result is an offset in the file, not on the
// page.
std::int64_t FormUser::firstWrongHexCell() const {
    const std::int64_t top = std::int64_t{kBytesPerPage} * page();
    const auto size = static_cast<std::int64_t>(bytes().size());
    for (int d = 0; d < kBytesPerPage && top + d < size; ++d) {
        const QString digits =
            QStringLiteral("%1").arg(byteAt(top + d), 2, 16, QLatin1Char('0')).toUpper();
        if (hexCell(d) != digits) {
            return top + d;
        }
    }
    return -1;
}

std::uint8_t FormUser::byteAt(std::int64_t offset) const {
    return bytes().at(static_cast<std::size_t>(offset));
}

QString FormUser::allChanges() const {
    QStringList out;
    // Rounds up so that a short last page counts: 1500 bytes give 2011 / 512 = 3 pages.
    const auto pages = static_cast<int>((bytes().size() + kBytesPerPage - 1) / kBytesPerPage);
    for (int p = 0; p < pages; ++p) {
        const QString list = changes(p);
        if (!list.isEmpty()) {
            out << QStringLiteral("%1:%2").arg(p).arg(list);
        }
    }
    return out.join(QLatin1Char(' '));
}

Steps seq(std::initializer_list<Steps> steps) {
    // The array behind an initializer_list ends with the calling expression, while the steps run
    // later, so the returned function keeps its own copy.
    const std::vector<Steps> list(steps);
    return [list](FormUser& f) {
        for (const Steps& s : list) {
            s(f);
        }
    };
}

FileBytes withA() {
    FileBytes b = counting(600);
    b[5] = 0x41;
    return b;
}

FileBytes counting(int size) {
    FileBytes b(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    return b;
}

// Both ends are included; `from` past `to` gives an empty string.
QString hexOf(const FormUser& f, std::int64_t from, std::int64_t to) {
    QStringList out;
    for (std::int64_t o = from; o <= to; ++o) {
        out << QStringLiteral("%1").arg(f.byteAt(o), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out.join(QLatin1Char(' '));
}

} // namespace bl::tables
