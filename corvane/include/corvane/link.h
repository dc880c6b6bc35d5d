// A node of a tree (the window tree hangs off it).
//
// Each node has a parent, a first child and previous/next siblings. The children of one parent form
// a ring; the parent's first-child pointer marks where the ring starts. Attach appends: a new child
// becomes the last one, so children keep the order in which they were attached (the window code
// brings one to the front with MoveToFront).
//
// Notifications, each called after the tree has changed, so a hook sees the new shape:
//   - attaching: the parent's OnAttach(child), then the child's OnAttachTo(parent);
//   - detaching: the parent's OnDetach(child), then the child's OnDetached(parent).
// Moving a node to another parent is a detach followed by an attach, with both pairs of hooks.
//
// Destruction never leaves a dangling link: a dying node leaves its parent (the parent gets
// OnDetach) and lets go of all its children, which become roots of their own (each gets OnDetached).
// The children are not deleted: whoever created them owns them (the window code deletes a window's
// children before the window). The dying node's own hooks are not called, since its derived part
// is already gone by then.
#pragma once

#include "corvane/api.h"

namespace corvane {

class CORVANE_API Link {
public:
    Link() = default;
    virtual ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Makes `child` this node's last child, taking it from its former parent first. Refused (false)
    // for nullptr, for this node itself and for any ancestor of this node, since that would make a
    // cycle. Attaching a node that is already a child of this node changes nothing and returns true.
    bool Attach(Link* child);
    // parent->Attach(this); nullptr detaches.
    bool AttachTo(Link* parent);
    // Leaves the parent, if any.
    void Detach();
    // Makes this node its parent's first child, keeping the order of the others. No hooks run: the
    // node stays where it is in the tree.
    void MoveToFront();

    // A node without a parent counts as both first and last (it is alone in its ring).
    bool IsFirst() const;
    bool IsLast() const;

    Link* Parent() const { return parent_; }
    Link* FirstChild() const { return firstChild_; }
    Link* LastChild() const { return firstChild_ != nullptr ? firstChild_->previous_ : nullptr; }
    // Ring neighbours: the last child's next is the first child. A root is its own neighbour.
    Link* Next() const { return next_; }
    Link* Previous() const { return previous_; }
    // The following sibling, or nullptr after the last one.
    Link* NextSibling() const { return IsLast() ? nullptr : next_; }
    int ChildCount() const;

protected:
    virtual void OnAttach(Link* child) {}
    virtual void OnAttachTo(Link* parent) {}
    virtual void OnDetach(Link* child) {}
    virtual void OnDetached(Link* parent) {}

private:
    // Takes the node out of its parent's ring without notifications; returns the former parent.
    Link* Unlink();

    Link* parent_ = nullptr;
    Link* firstChild_ = nullptr;
    Link* previous_ = this;
    Link* next_ = this;
};

}  // namespace corvane
