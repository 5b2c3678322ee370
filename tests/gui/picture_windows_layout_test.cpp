// The picture operations' windows at their fixed places: every control lies inside its window and
// every caption fits on one line of its control in the window's font, so nothing is cut off
// (a credit line that wrapped would lose its second line below the label).

#include <QAbstractButton>
#include <QLabel>

#include "dialogs/about_box.h"
#include "dialogs/depth_dialog.h"
#include "dialogs/histogram_window.h"
#include "dialogs/resize_dialog.h"
#include "main_window_fixture.h"

using namespace quarn;

namespace {

void ExpectNothingCutOff(QWidget* window) {
    SCOPED_TRACE(window->objectName().toStdString());
    window->ensurePolished();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // The form's own controls all have names; the parts inside a control (a list's drop-down,
        // its edit) are the control's business.
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) continue;
        if (!control->parentWidget()->rect().contains(control->geometry()))
            ADD_FAILURE() << control->metaObject()->className() << " "
                          << control->objectName().toStdString() << " lies outside its parent";
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control); label)
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        if (text.isEmpty()) continue;
        const int needed = control->fontMetrics().horizontalAdvance(text);
        EXPECT_LE(needed, control->contentsRect().width())
            << control->objectName().toStdString() << " \"" << text.toStdString() << "\"";
    }
}

TEST_F(MainWindowTest, ThePictureWindowsShowEveryCaptionWhole) {
    window->Pictures().AboutBox()->SetTexts();
    ExpectNothingCutOff(window->Pictures().AboutBox());
    ExpectNothingCutOff(window->Pictures().frm_Res());
    ExpectNothingCutOff(window->Pictures().ChangeDepthDialog());
    window->Pictures().Histogram()->ShowCleared(307200);
    ExpectNothingCutOff(window->Pictures().Histogram());
}

}  // namespace
