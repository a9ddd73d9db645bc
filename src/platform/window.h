#pragma once
// The top-level window as the form sees it.
#include <QString>
#include <functional>

namespace bl {

class Window {
public:
    virtual ~Window() = default;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
    // Folder that holds the program's executable.
    virtual QString programFolder() const = 0;

    // Raised when the user closes the window; the window closes after it returns.
    std::function<void()> unload;
};

} // namespace bl
