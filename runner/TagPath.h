// Script addresses of nodes: elements joined by "/", each a tag number,
// "*" for any node or "@NAME" for a node showing the picture NAME. The
// first element matches any node of the tree, each further one a
// descendant (at any depth) of a node that matched the element before it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace sw::runner {

class TagPath {
public:
    // Null with `error` filled when the text is not a TAGPATH.
    static std::optional<TagPath> parse(const std::string& text, std::string& error);
    const std::string& text() const { return text_; }

    struct Element {
        enum class Kind { Tag, Any, Picture } kind;
        int tag = 0;
        std::string picture;
        bool matches(const eng::Node& node) const;
    };
    const std::vector<Element>& elements() const { return elements_; }

private:
    friend class TagPathResolver;

    std::string text_;
    std::vector<Element> elements_;
};

// Every node of a tree that a path matches, in draw order.
struct TagPathMatches {
    struct Match {
        eng::Node* node;
        bool visible;  // visible together with all its ancestors
    };
    std::vector<Match> all;

    bool empty() const { return all.empty(); }
    // The visible match drawn last, i.e. on top; null when none is visible.
    eng::Node* topmostVisible() const;
};

class TagPathResolver {
public:
    // Walks `root` (the running scene) in draw order; children are sorted
    // as the renderer sorts them.
    static TagPathMatches resolve(const TagPath& path, eng::Node* root);

private:
    static void walk(const TagPath& path, eng::Node* node, std::size_t matched, bool ancestorsVisible,
                     TagPathMatches& out);
};

}  // namespace sw::runner
