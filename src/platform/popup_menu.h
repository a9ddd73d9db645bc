#pragma once
// A popup menu of captions, shown at the mouse pointer.
#include <QStringList>

namespace bl {

class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    virtual void setItems(const QStringList& captions) = 0;
    // Shows the menu at the pointer and waits; the index chosen, or -1 for none.
    virtual int popup() = 0;
};

} // namespace bl
