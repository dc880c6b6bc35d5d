/*
 * Exercises Link, a tree in which each node has a parent and siblings joined in a ring, through a
 * Node subclass that writes every hook call into a shared journal. The tests check the order of
 * hooks on attach, move, detach and destruction. They check that cycles, self and null are
 * refused, that MoveToFront reorders without notifying, and that destroying a node unlinks it from
 * its parent and orphans its children.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "corvane/link.h"

using corvane::Link;

namespace {

// Records every notification as "<node>.<hook>(<other>)" in one shared journal.
class Node : public Link {
public:
    // The journal is not owned. It must outlive every node that may still be notified, including
    // while another node is being destroyed.
    Node(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    const std::string& Name() const { return name_; }

protected:
    void OnAttach(Link* child) override { Note("OnAttach", child); }
    void OnAttachTo(Link* parent) override { Note("OnAttachTo", parent); }
    void OnDetach(Link* child) override { Note("OnDetach", child); }
    void OnDetached(Link* parent) override { Note("OnDetached", parent); }

private:
    void Note(const char* hook, Link* other) {
        // Only names of nodes that are still whole are looked up; a dying node has no Node part.
        auto* node = dynamic_cast<Node*>(other);
        journal_->push_back(name_ + "." + hook + "(" + (node != nullptr ? node->name_ : "?") + ")");
    }
    std::string name_;
    std::vector<std::string>* journal_;
};

std::vector<std::string> ChildNames(const Link& parent) {
    std::vector<std::string> names;
    // NextSibling ends in null after the last child, unlike Next, which wraps around the ring. The
    // static_cast holds because every child in these tests is a Node.
    for (Link* child = parent.FirstChild(); child != nullptr; child = child->NextSibling()) {
        names.push_back(static_cast<Node*>(child)->Name());
    }
    return names;
}

using Names = std::vector<std::string>;

TEST(LinkTest, AttachAppendsAndNotifiesParentThenChild) {
    Names journal;
    Node root("root", &journal), a("a", &journal), b("b", &journal), c("c", &journal);
    // Attach from the parent and AttachTo from the child both append the child and run the
    // parent's OnAttach before the child's OnAttachTo.
    EXPECT_TRUE(root.Attach(&a));
    EXPECT_TRUE(b.AttachTo(&root));
    EXPECT_TRUE(root.Attach(&c));
    EXPECT_EQ(journal, (Names{"root.OnAttach(a)", "a.OnAttachTo(root)", "root.OnAttach(b)", "b.OnAttachTo(root)",
                              "root.OnAttach(c)", "c.OnAttachTo(root)"}));
    EXPECT_EQ(ChildNames(root), (Names{"a", "b", "c"}));
    EXPECT_EQ(root.ChildCount(), 3);
    EXPECT_TRUE(a.IsFirst());
    EXPECT_FALSE(a.IsLast());
    EXPECT_FALSE(b.IsFirst());
    EXPECT_FALSE(b.IsLast());
    EXPECT_TRUE(c.IsLast());
    EXPECT_EQ(c.Next(), &a);  // the children form a ring
    EXPECT_EQ(a.Previous(), &c);
    EXPECT_EQ(root.LastChild(), &c);
    // A node without a parent is alone in its ring, so it is both first and last.
    EXPECT_TRUE(root.IsFirst() && root.IsLast());

    journal.clear();
    // Returns true even though nothing happens.
    EXPECT_TRUE(root.Attach(&b));  // already a child: nothing changes
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ChildNames(root), (Names{"a", "b", "c"}));
}

TEST(LinkTest, DetachAndMoveNotifyEveryNodeConcerned) {
    Names journal;
    Node one("one", &journal), two("two", &journal), child("child", &journal), other("other", &journal);
    one.Attach(&child);
    one.Attach(&other);
    journal.clear();

    // The full detach sequence against the old parent runs before the attach sequence against the
    // new one.
    EXPECT_TRUE(two.Attach(&child));  // a move: detach from one, attach to two
    EXPECT_EQ(journal, (Names{"one.OnDetach(child)", "child.OnDetached(one)", "two.OnAttach(child)",
                              "child.OnAttachTo(two)"}));
    EXPECT_EQ(ChildNames(one), (Names{"other"}));
    EXPECT_TRUE(other.IsFirst() && other.IsLast());

    journal.clear();
    // AttachTo with null detaches the node and reports success.
    EXPECT_TRUE(child.AttachTo(nullptr));
    EXPECT_EQ(journal, (Names{"two.OnDetach(child)", "child.OnDetached(two)"}));
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(two.FirstChild(), nullptr);
    // A detached node's ring holds only itself.
    EXPECT_EQ(child.Next(), &child);

    journal.clear();
    child.Detach();  // not attached: no notifications
    EXPECT_TRUE(journal.empty());
}

TEST(LinkTest, RefusesCycles) {
    Names journal;
    Node root("root", &journal), mid("mid", &journal), leaf("leaf", &journal);
    root.Attach(&mid);
    mid.Attach(&leaf);
    journal.clear();
    // Attaching an ancestor, the node itself or null returns false, runs no hook and leaves the
    // tree unchanged.
    EXPECT_FALSE(leaf.Attach(&root));
    EXPECT_FALSE(mid.Attach(&mid));
    EXPECT_FALSE(mid.Attach(nullptr));
    EXPECT_FALSE(root.AttachTo(&leaf));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(leaf.Parent(), &mid);
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST(LinkTest, MoveToFrontKeepsTheOthersInOrder) {
    Names journal;
    Node root("root", &journal);
    std::vector<std::unique_ptr<Node>> children;
    for (const char* name : {"a", "b", "c", "d"}) {
        children.push_back(std::make_unique<Node>(name, &journal));
        root.Attach(children.back().get());
    }
    journal.clear();
    // c goes before a; a and b shift down one, and d stays last.
    children[2]->MoveToFront();
    EXPECT_EQ(ChildNames(root), (Names{"c", "a", "b", "d"}));
    children[3]->MoveToFront();  // the last one sits right before the first in the ring
    EXPECT_EQ(ChildNames(root), (Names{"d", "c", "a", "b"}));
    // Moving the node that is already first changes nothing.
    children[3]->MoveToFront();
    EXPECT_EQ(ChildNames(root), (Names{"d", "c", "a", "b"}));
    EXPECT_TRUE(journal.empty());
    root.MoveToFront();  // a root has nowhere to move
}

TEST(LinkTest, DestroyingANodeLeavesNoDanglingLinks) {
    Names journal;
    Node root("root", &journal), before("before", &journal), after("after", &journal);
    Node grandchild1("g1", &journal), grandchild2("g2", &journal);
    auto dying = std::make_unique<Node>("dying", &journal);
    root.Attach(&before);
    root.Attach(dying.get());
    root.Attach(&after);
    dying->Attach(&grandchild1);
    dying->Attach(&grandchild2);
    journal.clear();

    dying.reset();
    // The parent hears of the loss; each orphan hears it lost its parent. The dying node is no
    // longer a Node when the hooks run, hence "?".
    EXPECT_EQ(journal, (Names{"root.OnDetach(?)", "g1.OnDetached(?)", "g2.OnDetached(?)"}));
    EXPECT_EQ(ChildNames(root), (Names{"before", "after"}));
    // The siblings on either side of the gap are joined directly, closing the ring.
    EXPECT_EQ(before.Next(), &after);
    EXPECT_EQ(after.Next(), &before);
    EXPECT_EQ(grandchild1.Parent(), nullptr);
    EXPECT_EQ(grandchild2.Parent(), nullptr);
    // Each orphan becomes its own one-node ring.
    EXPECT_EQ(grandchild1.Next(), &grandchild1);

    // The orphans are whole nodes and can join another tree.
    EXPECT_TRUE(root.Attach(&grandchild1));
    EXPECT_EQ(ChildNames(root), (Names{"before", "after", "g1"}));
}

TEST(LinkTest, DestroyingTheOnlyChildAndTheParent) {
    Names journal;
    auto parent = std::make_unique<Node>("parent", &journal);
    auto only = std::make_unique<Node>("only", &journal);
    parent->Attach(only.get());
    // Destroying the only child leaves the parent with no first child and a count of zero.
    only.reset();
    EXPECT_EQ(parent->FirstChild(), nullptr);
    EXPECT_EQ(parent->ChildCount(), 0);

    Node child("child", &journal);
    parent->Attach(&child);
    // Destroying a parent frees its remaining child, which becomes a root alone in its ring.
    parent.reset();
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_TRUE(child.IsFirst() && child.IsLast());
}

}  // namespace
