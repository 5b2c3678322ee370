#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace quarn {

// The child of root of type Widget with this object name; a test failure (and nullptr) when there
// is none, so a renamed control shows as a missing one, not as a crash further on.
template <typename Widget>
Widget* FindNamed(const QObject& root, const char* name) {
    auto* widget = root.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no control named " << name;
    return widget;
}

}  // namespace quarn
