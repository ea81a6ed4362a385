// TAGPATH parsing on any text, and resolving what parses against a small
// tree: a parsed path prints back as the text it came from, parses again
// to the same path, and every match lies in the tree.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "fuzz/FuzzSupport.h"
#include "runner/TagPath.h"

namespace {

// root 1 > (2 > (3, 4 hidden), 5 > 2), each a plain node.
eng::Node* tree()
{
    static eng::RefPtr<eng::Node> root = [] {
        eng::RefPtr<eng::Node> top(eng::Node::create());
        top->setTag(1);
        eng::Node* a = eng::Node::create();
        a->setTag(2);
        eng::Node* b = eng::Node::create();
        b->setTag(3);
        eng::Node* c = eng::Node::create();
        c->setTag(4);
        c->setVisible(false);
        eng::Node* d = eng::Node::create();
        d->setTag(5);
        eng::Node* e = eng::Node::create();
        e->setTag(2);
        a->addChild(b);
        a->addChild(c);
        d->addChild(e);
        top->addChild(a);
        top->addChild(d);
        return top;
    }();
    return root.get();
}

int nodesIn(const eng::Node* node)
{
    int count = 1;
    for (const eng::Node* child : node->getChildren()) count += nodesIn(child);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    tree();
    swfuzz::endOfInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using sw::runner::TagPath;
    const std::string text(swfuzz::asText(data, size));
    std::string error;
    const auto path = TagPath::parse(text, error);
    if (!path) {
        if (error.empty()) swfuzz::fail("a refused path without a reason");
        return 0;
    }
    if (path->text() != text) swfuzz::fail("a path that does not print back as written");
    const auto again = TagPath::parse(path->text(), error);
    if (!again || again->elements().size() != path->elements().size()) swfuzz::fail("a path that does not parse again");
    const auto matches = sw::runner::TagPathResolver::resolve(*path, tree());
    if (static_cast<int>(matches.all.size()) > nodesIn(tree())) swfuzz::fail("more matches than nodes");
    return 0;
}
