/*
 * Builds a JSON text from a scene graph and can write it to a file. sceneToJson() puts down the
 * frame statistics, then hands the root to JsonWriter, whose node() appends one object and calls
 * itself for each child. Everything is appended to one string in order, so each caller supplies
 * its own commas and brackets and nothing checks the nesting. The walk also sorts the children of
 * the nodes it visits, so it takes the nodes as non-const.
 */
#include "runner/SceneDump.h"

#include <cmath>
#include <fstream>

#include "engine/base/NumberText.h"
#include "engine/scene/Node.h"

namespace sw::runner {

namespace {

class JsonWriter {
public:
    // Moves the text out, so this must be the last call on a writer.
    std::string take() { return std::move(out_); }

    void node(eng::Node& node, int depth)
    {
        indent(depth);
        out_ += "{\"tag\": " + std::to_string(node.getTag());
        out_ += ", \"z\": " + std::to_string(node.getZOrder());
        out_ += ", \"class\": ";
        string(node.getClassName());
        out_ += ", \"position\": [";
        number(node.getPosition().x);
        out_ += ", ";
        number(node.getPosition().y);
        out_ += "], \"size\": [";
        number(node.getContentSize().width);
        out_ += ", ";
        number(node.getContentSize().height);
        out_ += "], \"visible\": ";
        out_ += node.isVisible() ? "true" : "false";
        out_ += ", \"opacity\": " + std::to_string(node.getOpacity());
        out_ += ", \"picture\": ";
        string(node.getPictureName());
        out_ += ", \"children\": [";
        // Sorting comes before the list is read, so that the children appear in draw order even if
        // none was drawn since the last change.
        node.sortAllChildren();
        const auto& children = node.getChildren();
        for (std::size_t i = 0; i < children.size(); ++i) {
            // The separator goes before each child, so no comma trails the last one; a node
            // without children keeps "[]" on its own line.
            out_ += i ? ",\n" : "\n";
            // The parameter hides the method of the same name, hence this->.
            this->node(*children[i], depth + 1);
        }
        if (!children.empty()) {
            out_ += "\n";
            indent(depth);
        }
        out_ += "]}";
    }

    void raw(const std::string& text) { out_ += text; }

    void number(float value)
    {
        // JSON has no notation for NaN or infinity; null keeps the text parseable.
        if (!std::isfinite(value)) {
            out_ += "null";
            return;
        }
        out_ += eng::numberText(value);
    }

    void string(const std::string& text)
    {
        out_ += '"';
        // Unsigned, because a signed char would make bytes from 0x80 up negative and send them
        // into the control character branch. As it is, UTF-8 bytes pass through unchanged.
        for (unsigned char c : text) {
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                default:
                    if (c < 0x20) {
                        static const char* hex = "0123456789abcdef";
                        out_ += "\\u00";
                        out_ += hex[c >> 4];
                        out_ += hex[c & 15];
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
        }
        out_ += '"';
    }

private:
    // Depth 0 gets two blanks and depth 1 four, since the root already sits inside the outer
    // object.
    void indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2 + 2, ' '); }
    std::string out_;
};

}  // namespace

std::string sceneToJson(eng::Node* root, const eng::FrameStats& stats)
{
    JsonWriter json;
    json.raw("{\n  \"frame\": {\"drawCalls\": " + std::to_string(stats.drawCalls) + ", \"quads\": " +
             std::to_string(stats.quads) + ", \"nodes\": " + std::to_string(stats.nodesVisited) + "},\n  \"scene\":\n");
    // Without a running scene the dump is still a complete document, with null as its scene.
    if (root)
        json.node(*root, 0);
    else
        json.raw("  null");
    json.raw("\n}\n");
    return json.take();
}

bool writeSceneDump(const std::string& path, eng::Node* root, const eng::FrameStats& stats, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << sceneToJson(root, stats);
    // The state is tested after closing, so an open, a write or a final flush that failed is
    // reported alike.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sw::runner
