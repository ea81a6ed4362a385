/*
 * Parses XML with pugixml, picks out the root value and lets TreeBuilder turn it into
 * reference-counted engine objects by recursion. The entry points all come down to parse(), fed
 * from a file or a string, and the typed variants then check the class of the root. A failure in
 * the builder travels up as null while its message waits in error_, and parse() logs it with the
 * source name. The finished tree is held by the autorelease pool, so a caller that wants to keep
 * it must retain it.
 */
#include "engine/objects/PlistReader.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/objects/Number.h"
#include "engine/objects/String.h"
#include "engine/storage/FileUtils.h"

namespace eng {

namespace {
constexpr const char* kTag = "Plist";
constexpr const char* kStringSource = "<string>";

// Takes over the reference a plain `new` starts with.
template <class T>
RefPtr<Ref> adopt(T* object)
{
    // The RefPtr adds its reference before the first one is released, so the count goes 1, 2, 1.
    // Releasing first would destroy the object.
    RefPtr<Ref> owned(object);
    object->release();
    return owned;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A short, single-line piece of input for an error message.
std::string excerpt(const std::string& text)
{
    std::string piece = text.substr(0, 40);
    for (char& c : piece) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return piece;
}

// The result points into the caller's characters, so the text passed in must outlive it.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Builds the object tree from pugixml's DOM. Recursion is bounded by
// kMaxDepth, so a hostile file cannot exhaust the stack.
class TreeBuilder {
public:
    RefPtr<Ref> build(const pugi::xml_node& element) { return value(element, 1); }
    const std::string& error() const { return error_; }

private:
    RefPtr<Ref> fail(std::string message)
    {
        // The first message stays, so the original cause is what gets logged however many levels
        // the null passes through.
        if (error_.empty()) error_ = std::move(message);
        return nullptr;
    }

    // Text of an element that may hold only text and CDATA.
    bool elementText(const pugi::xml_node& element, std::string& text)
    {
        // dictionary() reuses one key string for all its entries; without this, the second key
        // would be appended to the first.
        text.clear();
        for (pugi::xml_node child : element.children()) {
            switch (child.type()) {
            case pugi::node_pcdata:
            // Pieces are joined because a CDATA section splits the text into several nodes: text
            // a, CDATA b and text c read as "abc".
            case pugi::node_cdata: text += child.value(); break;
            case pugi::node_element:
                fail(std::string("element <") + child.name() + "> inside <" + element.name() + ">");
                return false;
            default: break;  // comments, processing instructions
            }
        }
        return true;
    }

    // Picks the reader by element name, which is case-sensitive. Containers come back here for
    // each child with depth + 1, while plain values end the recursion.
    RefPtr<Ref> value(const pugi::xml_node& element, int depth)
    {
        const char* name = element.name();
        if (std::strcmp(name, "dict") == 0) return dictionary(element, depth);
        if (std::strcmp(name, "array") == 0) return array(element, depth);
        if (std::strcmp(name, "true") == 0) return adopt(makeBool(true));
        if (std::strcmp(name, "false") == 0) return adopt(makeBool(false));

        bool isString = std::strcmp(name, "string") == 0;
        bool isInteger = std::strcmp(name, "integer") == 0;
        bool isReal = std::strcmp(name, "real") == 0;
        // An unsupported element is not skipped: the null makes every enclosing container give up,
        // so the whole parse fails.
        if (!isString && !isInteger && !isReal) return fail(std::string("unsupported element <") + name + ">");
        std::string text;
        if (!elementText(element, text)) return nullptr;
        if (isInteger) return integer(text);
        if (isReal) return real(text);
        auto* string = new String();
        string->init(std::move(text));
        return adopt(string);
    }

    static Bool* makeBool(bool value)
    {
        // The raw pointer still carries its creation reference, which the caller must pass to
        // adopt().
        auto* truth = new Bool();
        truth->init(value);
        return truth;
    }

    // from_chars and readNumber take a minus but not a plus; a plus is fine, "+-1" is not.
    static std::string_view withoutPlus(const std::string& text)
    {
        std::string_view digits = trimmed(text);
        if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
        return digits;
    }

    RefPtr<Ref> integer(const std::string& text)
    {
        std::string_view digits = withoutPlus(text);
        int number = 0;
        auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars stops at the first character it cannot use, so the end pointer has to be
        // checked too: "12x" yields 12 with the pointer on x and is refused. A value beyond the
        // int range, such as 2147483648, sets ec instead.
        if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
            return fail("bad <integer> \"" + excerpt(text) + "\"");
        }
        auto* object = new Integer();
        object->init(number);
        return adopt(object);
    }

    RefPtr<Ref> real(const std::string& text)
    {
        std::string_view digits = withoutPlus(text);
        double number = 0;
        if (!readWholeNumber(digits, number)) return fail("bad <real> \"" + excerpt(text) + "\"");
        auto* object = new Real();
        object->init(number);
        return adopt(object);
    }

    bool enter(int depth)
    {
        // Level 256 still passes and level 257 fails. Only containers ask, so a plain value inside
        // the deepest allowed container is accepted.
        if (depth <= PlistReader::kMaxDepth) return true;
        fail("containers nested deeper than " + std::to_string(PlistReader::kMaxDepth) + " levels");
        return false;
    }

    RefPtr<Ref> dictionary(const pugi::xml_node& element, int depth)
    {
        if (!enter(depth)) return nullptr;
        auto* dict = new Dictionary();
        // Ownership is settled before the loop, so each early return below frees the dictionary
        // together with the entries already added. The dict pointer stays only for its type.
        RefPtr<Ref> owned = adopt(dict);
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                // haveKey makes keys and values alternate. On two keys in a row, key still holds
                // the earlier one, so the message names the key that lacks its value.
                if (haveKey) return fail("<key>" + excerpt(key) + "</key> without a value");
                if (!elementText(child, key)) return nullptr;
                haveKey = true;
                continue;
            }
            if (!haveKey) return fail(std::string("<") + child.name() + "> without a <key> in <dict>");
            RefPtr<Ref> item = value(child, depth + 1);
            if (!item) return nullptr;
            // The dictionary takes its own reference, so item may go at the end of this round.
            dict->setObject(item.get(), key);
            haveKey = false;
        }
        // Catches a dictionary whose last element is a key, which the loop alone would let pass.
        if (haveKey) return fail("<key>" + excerpt(key) + "</key> without a value");
        return owned;
    }

    RefPtr<Ref> array(const pugi::xml_node& element, int depth)
    {
        if (!enter(depth)) return nullptr;
        auto* list = new Array();
        // Same ownership as in dictionary(): a failing child frees the list and the elements read
        // so far.
        RefPtr<Ref> owned = adopt(list);
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            RefPtr<Ref> item = value(child, depth + 1);
            if (!item) return nullptr;
            list->addObject(item.get());
        }
        return owned;
    }

    std::string error_;
};

// The one value a <plist> holds, or the document element itself when the
// file has no <plist> wrapper.
pugi::xml_node rootValue(const pugi::xml_document& document, std::string& error)
{
    pugi::xml_node top = document.document_element();
    if (!top) {
        error = "no root element";
        return {};
    }
    // A bare container or plain value is accepted as the root, so short snippets need no wrapper.
    if (std::strcmp(top.name(), "plist") != 0) return top;
    pugi::xml_node value;
    for (pugi::xml_node child : top.children()) {
        if (child.type() != pugi::node_element) continue;
        // An empty node tests false, so this is true only once an earlier child element has been
        // taken.
        if (value) {
            error = "<plist> holds more than one value";
            return {};
        }
        value = child;
    }
    if (!value) error = "<plist> is empty";
    return value;
}
}  // namespace

Ref* PlistReader::parse(std::string_view xml, const std::string& source)
{
    if (xml.empty()) {
        ENG_LOGE(kTag, "%s: empty input", source.c_str());
        return nullptr;
    }
    // Nodes are only handles into this document, so it has to live until the tree is built.
    pugi::xml_document document;
    // Keep whitespace-only text only where it is an element's whole content
    // (<string> </string>), not between elements.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // load_buffer works on a copy of its own, so the caller's characters stay unchanged.
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_auto);
    if (!parsed) {
        ENG_LOGE(kTag, "%s: not well-formed XML (%s at byte %td)", source.c_str(), parsed.description(),
                 parsed.offset);
        return nullptr;
    }
    std::string error;
    pugi::xml_node root = rootValue(document, error);
    if (!root) {
        ENG_LOGE(kTag, "%s: %s", source.c_str(), error.c_str());
        return nullptr;
    }
    TreeBuilder builder;
    RefPtr<Ref> tree = builder.build(root);
    if (!tree) {
        ENG_LOGE(kTag, "%s: %s", source.c_str(), builder.error().c_str());
        return nullptr;
    }
    // Hand the pool a reference of its own before ours goes.
    tree->retain();
    // The count is 2 here; the RefPtr's destructor takes it to 1, and that last reference is the
    // pool's to release.
    return tree->autorelease();
}

bool PlistReader::readFile(const std::string& name, std::string& contents)
{
    std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) {
        ENG_LOGE(kTag, "%s: file not found", name.c_str());
        return false;
    }
    if (!FileUtils::readFile(path, contents)) {
        ENG_LOGE(kTag, "%s: cannot read %s", name.c_str(), path.c_str());
        return false;
    }
    return true;
}

template <class T>
T* PlistReader::rootAs(Ref* root, const std::string& source, const char* expected)
{
    // Null means the failure was already logged further down, so no second line is written.
    if (!root) return nullptr;
    auto* typed = dynamic_cast<T*>(root);
    if (!typed) ENG_LOGE(kTag, "%s: root is not %s", source.c_str(), expected);
    return typed;
}

Ref* PlistReader::fromFile(const std::string& name)
{
    std::string contents;
    if (!readFile(name, contents)) return nullptr;
    return parse(contents, name);
}

Dictionary* PlistReader::dictionaryFromFile(const std::string& name)
{
    return rootAs<Dictionary>(fromFile(name), name, "a <dict>");
}

Array* PlistReader::arrayFromFile(const std::string& name)
{
    return rootAs<Array>(fromFile(name), name, "an <array>");
}

Ref* PlistReader::fromString(std::string_view xml)
{
    return parse(xml, kStringSource);
}

Dictionary* PlistReader::dictionaryFromString(std::string_view xml)
{
    return rootAs<Dictionary>(fromString(xml), kStringSource, "a <dict>");
}

Array* PlistReader::arrayFromString(std::string_view xml)
{
    return rootAs<Array>(fromString(xml), kStringSource, "an <array>");
}

}  // namespace eng
