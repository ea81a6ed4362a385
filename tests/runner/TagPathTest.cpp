#include <gtest/gtest.h>

#include <map>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "runner/TagPath.h"

namespace {

using sw::runner::TagPath;
using sw::runner::TagPathResolver;

class PictureNode : public eng::Node {
public:
    std::string getPictureName() const override { return picture; }
    std::string picture;
};

// root 0
//  J  9  z-3
//  A  1  z0   { C 3 z-1 @door, B 2 @door }
//  G  7  z1   { H 8 { I 9 @door } }
//  D  1  z2   { E 5 hidden { F 2 @key } }
//  X  4  z3   { Y 4 { Z 6 } }
class TagPathTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = add(nullptr, "root", 0, 0);
        add(root_.get(), "J", 9, -3);
        eng::Node* a = add(root_.get(), "A", 1, 0);
        add(a, "C", 3, -1, "door.png");
        add(a, "B", 2, 0, "door.png");
        eng::Node* h = add(add(root_.get(), "G", 7, 1), "H", 8, 0);
        add(h, "I", 9, 0, "door.png");
        eng::Node* e = add(add(root_.get(), "D", 1, 2), "E", 5, 0);
        e->setVisible(false);
        add(e, "F", 2, 0, "key.png");
        add(add(add(root_.get(), "X", 4, 3), "Y", 4, 0), "Z", 6, 0);
    }
    void TearDown() override
    {
        root_.reset();
        eng::AutoreleasePool::current().drain();
    }

    eng::Node* add(eng::Node* parent, const std::string& name, int tag, int z, const std::string& picture = "")
    {
        auto* node = new PictureNode();
        node->autorelease();
        node->picture = picture;
        node->setTag(tag);
        names_[node] = name;
        if (parent) parent->addChild(node, z, tag);
        return node;
    }

    // "topmost visible | every match in draw order", by node names.
    std::string resolve(const std::string& text)
    {
        std::string error;
        std::optional<TagPath> path = TagPath::parse(text, error);
        if (!path) return "parse error: " + error;
        auto matches = TagPathResolver::resolve(*path, root_.get());
        eng::Node* top = matches.topmostVisible();
        std::string out = (top ? names_[top] : "-") + " |";
        for (const auto& match : matches.all) out += " " + names_[match.node] + (match.visible ? "" : "(hidden)");
        return out;
    }

    eng::RefPtr<eng::Node> root_;
    std::map<eng::Node*, std::string> names_;
};

TEST_F(TagPathTree, ResolvesByTagAnyPictureAndNesting)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        // a tag anywhere; the later drawn of two wins
        {"1", "D | A D"},
        // a hidden ancestor hides a match, it does not remove it
        {"2", "B | B F(hidden)"},
        {"5/2", "- | F(hidden)"},
        // nesting: each element a descendant, at any depth, of the one before
        {"1/2", "B | B F(hidden)"},
        {"7/9", "I | I"},
        {"0/1/2", "B | B F(hidden)"},
        {"8/7", "- |"},
        {"1/1", "- |"},
        {"4/4/6", "Z | Z"},
        {"4/6", "Z | Z"},
        {"4/4/4/6", "- |"},
        // draw order: negative z before the parent, then z, then arrival
        {"9", "I | J I"},
        {"@door.png", "I | C B I"},
        {"1/@door.png", "B | C B"},
        {"@key.png", "- | F(hidden)"},
        {"@nothing.png", "- |"},
        // "*" is any node, the root included
        {"1/*", "B | C B E(hidden) F(hidden)"},
        {"*", "Z | J root C A B G H I D E(hidden) F(hidden) X Y Z"},
        {"2/*", "- |"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve(c.path), c.expected) << c.path;
}

TEST_F(TagPathTree, ReordersChildrenAsTheRendererDoes)
{
    // A z change moves a node in draw order, and so who is on top.
    eng::Node* a = root_->getChildren()[1];
    root_->reorderChild(a, 5);
    EXPECT_EQ(resolve("1"), "A | D A");
}

TEST(TagPathParse, RejectsWhatIsNotATagPath)
{
    for (const char* text : {"", "/", "1//2", "/1", "1/", "@", "1/@", "abc", "1.5", "*x", "12a", " 1"}) {
        std::string error;
        EXPECT_FALSE(TagPath::parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find('\n'), std::string::npos) << text;
    }
    for (const char* text : {"0", "-3", "*", "@a b.png", "305/316", "5/6/*", "@x/7"}) {
        std::string error;
        EXPECT_TRUE(TagPath::parse(text, error)) << text << ": " << error;
    }
}

TEST(TagPathParse, NullRootMatchesNothing)
{
    std::string error;
    auto path = TagPath::parse("*", error);
    ASSERT_TRUE(path);
    EXPECT_TRUE(TagPathResolver::resolve(*path, nullptr).empty());
}

}  // namespace

TEST(TagPathParse, PictureNamesKeepTheirFolders)
{
    // "@stage/x.png/7": the picture "stage/x.png", then tag 7 inside it.
    std::string error;
    auto path = TagPath::parse("@stage/x.png/7", error);
    ASSERT_TRUE(path) << error;
    ASSERT_EQ(path->elements().size(), 2u);
    EXPECT_EQ(path->elements()[0].picture, "stage/x.png");
    EXPECT_EQ(path->elements()[1].tag, 7);
}
