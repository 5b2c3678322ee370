#pragma once

#include <functional>
#include <utility>

#include "document/document_observer.h"
#include "document/image_document.h"

namespace quarn {

// An observer whose whole reaction is one function, added to the document for as long as it
// lives: for what follows the document in one call (the window's title, the menus).
class DocumentFollower : public DocumentObserver {
public:
    DocumentFollower(ImageDocument& doc, std::function<void(const DocumentChanges&)> follow)
        : doc_(doc), follow_(std::move(follow)) {
        doc_.AddObserver(this);
    }
    ~DocumentFollower() override { doc_.RemoveObserver(this); }
    DocumentFollower(const DocumentFollower&) = delete;
    DocumentFollower& operator=(const DocumentFollower&) = delete;

    void DocumentChanged(const DocumentChanges& changes) override { follow_(changes); }

private:
    ImageDocument& doc_;
    std::function<void(const DocumentChanges&)> follow_;
};

}  // namespace quarn
