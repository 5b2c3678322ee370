#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quarn {

// Acts on the next modal window of the application once it is up: polls the event loop (which
// the modal window's own loop keeps running) and hands the window to act, which must close it.
// If no modal window appears within the time allowed, or none had appeared by the time the
// answerer goes out of scope, the test fails.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> act, int timeoutMs = 10000)
        : act_(std::move(act)), remainingPolls_(timeoutMs / kPollMs) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(kPollMs);
    }
    ~ModalAnswerer() {
        timer_.stop();
        if (!acted_) ADD_FAILURE() << "no modal window appeared";
    }
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

private:
    static constexpr int kPollMs = 20;
    static constexpr int kLeftOpenMs = 5000;

    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer_.stop();
            acted_ = true;
            act_(modal);
            // A window the act left open would block the test for ever: close it and fail.
            QTimer::singleShot(kLeftOpenMs, modal, [modal] {
                if (!modal->isVisible() || QApplication::activeModalWidget() != modal) return;
                ADD_FAILURE() << "the modal window " << modal->objectName().toStdString()
                              << " was left open";
                modal->close();
            });
            return;
        }
        if (--remainingPolls_ <= 0) timer_.stop();
    }

    std::function<void(QWidget*)> act_;
    QTimer timer_;
    int remainingPolls_;
    bool acted_ = false;
};

}  // namespace quarn
