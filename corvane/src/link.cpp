/*
 * Link nodes form a tree. A parent points at its first child, and siblings form a circular doubly
 * linked ring through previous_ and next_, so a parentless node points at itself. Unlink only
 * rewires the ring. Attach, Detach and the destructor build on it and add the hook calls on both
 * nodes.
 */
#include "corvane/link.h"

namespace corvane {

Link::~Link() {
    // Hooks of this node are not called from here: its derived part is already destroyed.
    if (parent_ != nullptr) {
        // The parent is still whole, so it still gets OnDetach.
        Link* parent = Unlink();
        parent->OnDetach(this);
    }
    // Each pass unlinks the current first child, so the loop ends once the ring is empty; the
    // children live on without a parent.
    while (firstChild_ != nullptr) {
        Link* child = firstChild_;
        child->Unlink();
        child->OnDetached(this);
    }
}

Link* Link::Unlink() {
    Link* parent = parent_;
    if (parent == nullptr) return nullptr;
    // next_ pointing at itself means this was the only child, so the parent's ring becomes empty.
    if (next_ == this) {
        parent->firstChild_ = nullptr;
    } else {
        if (parent->firstChild_ == this) parent->firstChild_ = next_;
        previous_->next_ = next_;
        next_->previous_ = previous_;
    }
    // Resetting to self keeps every parentless node a ring of one, which Attach relies on when the
    // node becomes a first child.
    previous_ = this;
    next_ = this;
    parent_ = nullptr;
    return parent;
}

bool Link::Attach(Link* child) {
    if (child == nullptr) return false;
    // Refusing this node itself, or any ancestor of it, keeps the tree free of cycles.
    for (Link* ancestor = this; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor == child) return false;
    }
    // An existing child gives true with no hooks and no change of position.
    if (child->parent_ == this) return true;
    // Detaching first raises the hooks against the old parent before the new ones run.
    child->Detach();

    child->parent_ = this;
    if (firstChild_ == nullptr) {
        firstChild_ = child;
    } else {
        // The first child's previous_ is the last one, so the new child joins at the end of the
        // ring.
        Link* last = firstChild_->previous_;
        child->previous_ = last;
        child->next_ = firstChild_;
        last->next_ = child;
        firstChild_->previous_ = child;
    }
    OnAttach(child);
    child->OnAttachTo(this);
    return true;
}

bool Link::AttachTo(Link* parent) {
    if (parent == nullptr) {
        Detach();
        return true;
    }
    return parent->Attach(this);
}

void Link::Detach() {
    if (parent_ == nullptr) return;
    Link* parent = Unlink();
    parent->OnDetach(this);
    OnDetached(parent);
}

void Link::MoveToFront() {
    // The ring is unchanged apart from where it starts only when this node sits right before the
    // first; otherwise it is cut out and put back in front of the first.
    if (parent_ == nullptr || parent_->firstChild_ == this) return;
    Link* first = parent_->firstChild_;
    // Example: with ring A B C and A first, C already sits before A, so only firstChild_ moves to
    // C, giving C A B.
    if (first->previous_ != this) {
        previous_->next_ = next_;
        next_->previous_ = previous_;
        Link* last = first->previous_;
        previous_ = last;
        next_ = first;
        last->next_ = this;
        first->previous_ = this;
    }
    parent_->firstChild_ = this;
}

bool Link::IsFirst() const { return parent_ == nullptr || parent_->firstChild_ == this; }

// The last child is the one whose next_ wraps round to the first.
bool Link::IsLast() const { return parent_ == nullptr || next_ == parent_->firstChild_; }

int Link::ChildCount() const {
    if (firstChild_ == nullptr) return 0;
    int count = 1;
    // Walks the ring once from the first child until it comes back to it.
    for (const Link* node = firstChild_->next_; node != firstChild_; node = node->next_) ++count;
    return count;
}

}  // namespace corvane
