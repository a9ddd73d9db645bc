// SPDX-License-Identifier: MIT
#pragma once
// The Find command: the box that asks what to find, the query kept for finding again
// either way, the search from the selected byte round the file's end, and the hit
// shown as a click on its hex cell shows a byte (goToByte). The form runs it only
// once a file is loaded.
#include "dialogs.h"
#include "find_query.h"
#include "form_context.h"

#include <QString>
#include <cstdint>

namespace bl {

inline const QString kPromptFind = QStringLiteral("Find hex bytes (4D 5A 90) or \"text\":");
inline const QString kMsgWrappedAtEnd =
    QStringLiteral("Search passed the end of the file and went on from the start.");
inline const QString kMsgWrappedAtStart =
    QStringLiteral("Search passed the start of the file and went on from the end.");
inline const QString kMsgOnlyMatch =
    QStringLiteral("Search went round the whole file: this is the only match.");

// What the user reads when the input names nothing to find: the fault and where it
// lies in the input (characters counted from 1).
QString findQueryMessage(const QString& input, const FindQuery& query);
// What the user reads when the bytes are nowhere in the file.
QString notFoundMessage(const QString& input);

class FindCommand {
public:
    FindCommand(FormContext& context, Dialogs& dialogs);

    // Asks for the query, its entry starting with the one confirmed last, and finds
    // it. Cancel does nothing.
    void ask(bool forward);
    // Reads the input and finds its bytes; input that names none gets its message.
    void find(const QString& input, bool forward);
    // Finds the last query again; asks for one first when there is none to find.
    void again(bool forward);

private:
    void search(bool forward);
    void tell(const QString& text, int icon);

    FormContext& context_;
    Dialogs& dialogs_;
    QString input_;   // what was last confirmed in the box
    FindQuery query_; // what it asks for
};

} // namespace bl
