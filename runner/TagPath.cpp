/*
 * Turns the text of a path into elements and finds the nodes of a tree that match them. parse
 * rejects bad text, so a parsed path has at least one element. resolve walks the whole tree once
 * in draw order and notes each match with its visibility; topmostVisible then picks from that
 * list. The walk sorts children on its way, so it can reorder the child lists of the live scene.
 */
#include "runner/TagPath.h"

#include <charconv>

#include "engine/scene/Node.h"

namespace sw::runner {

namespace {
// The whole text has to be the number: "12a" fails because the end is not reached, and a value too
// large for an int fails through `ec`. A minus sign is accepted, a plus sign is not.
bool parseTag(const std::string& text, int& tag)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), tag);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

// Cuts the text at the slashes: "10/@a/b.png/7" gives tag 10, picture "a/b.png" and tag 7. A
// numeric part is a tag even after a picture name. Empty text and a leading, trailing or double
// slash leave an empty part and fail.
std::optional<TagPath> TagPath::parse(const std::string& text, std::string& error)
{
    TagPath path;
    path.text_ = text;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = text.find('/', start);
        std::string part = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Element element{Element::Kind::Any, 0, ""};
        if (part.empty()) {
            error = "empty element in tag path '" + text + "'";
            return std::nullopt;
        }
        if (part == "*") {
            element.kind = Element::Kind::Any;
        } else if (part[0] == '@') {
            if (part.size() == 1) {
                error = "'@' without a picture name in tag path '" + text + "'";
                return std::nullopt;
            }
            element.kind = Element::Kind::Picture;
            element.picture = part.substr(1);
        } else if (parseTag(part, element.tag)) {
            element.kind = Element::Kind::Tag;
        } else if (!path.elements_.empty() && path.elements_.back().kind == Element::Kind::Picture) {
            // Picture names may hold folders ("@stage/main_stage_mon_3_3_1.png"):
            // a part that is no element continues the picture name before it.
            path.elements_.back().picture += "/" + part;
            if (slash == std::string::npos) break;
            start = slash + 1;
            continue;
        } else {
            error = "'" + part + "' is not a tag, '*' or '@NAME' in tag path '" + text + "'";
            return std::nullopt;
        }
        path.elements_.push_back(std::move(element));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return path;
}

bool TagPath::Element::matches(const eng::Node& node) const
{
    switch (kind) {
        case Kind::Tag:
            return node.getTag() == tag;
        case Kind::Any:
            return true;
        case Kind::Picture:
            return node.getPictureName() == picture;
    }
    return false;
}

eng::Node* TagPathMatches::topmostVisible() const
{
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->visible) return it->node;
    return nullptr;
}

TagPathMatches TagPathResolver::resolve(const TagPath& path, eng::Node* root)
{
    TagPathMatches matches;
    // walk takes size() - 1 as its last index, which would wrap around for a path without
    // elements.
    if (root && !path.elements_.empty()) walk(path, root, 0, true, matches);
    return matches;
}

// `matched` counts the leading elements already matched by ancestors.
// Matching an element as early as possible on the way down never loses a
// match, so one number per level is enough.
void TagPathResolver::walk(const TagPath& path, eng::Node* node, std::size_t matched, bool ancestorsVisible,
                           TagPathMatches& out)
{
    const std::size_t last = path.elements_.size() - 1;
    const bool visible = ancestorsVisible && node->isVisible();
    const bool hit = path.elements_[matched].matches(*node);
    // Stays at the last element once it is reached, so matches nested inside a match are found
    // too. A node uses up at most one element: "5/5" needs two nodes, one below the other.
    const std::size_t childMatched = hit && matched < last ? matched + 1 : matched;

    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Negative z is drawn before the parent, the rest after it.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        walk(path, children[i], childMatched, visible, out);
    if (hit && matched == last) out.all.push_back({node, visible});
    for (; i < children.size(); ++i) walk(path, children[i], childMatched, visible, out);
}

}  // namespace sw::runner
