#pragma once

// One entry of the app window's menu: a title, the file path of its icon (empty for none) and
// whether it shows a check mark. Main thread only.

#include "platform/objc/object.h"

#include <string>

class QNDVNavMenuItem : public NSObject {
    OBJC_CLASS(QNDVNavMenuItem, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNDVNavMenuItem>&);
    QNDVNavMenuItem() = default;

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    std::string const& iconPath() const { return m_iconPath; }
    void setIconPath(std::string path) { m_iconPath = std::move(path); }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }

private:
    std::string m_title;
    std::string m_iconPath;
    bool m_checked { false };
};
