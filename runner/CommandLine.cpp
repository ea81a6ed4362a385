/*
 * Walks the arguments once from left to right into an Options value, stopping at the first bad one
 * with a message and no options. Plain switches are handled first; a flag with a value is checked
 * against a list of names, then takes the next argument. A flag given twice keeps its last value,
 * and help does not end the walk, so a later mistake is still reported. Paths and the address stay
 * empty when not given.
 */
#include "runner/CommandLine.h"

#include <charconv>

namespace sw::runner {

namespace {
// The whole text has to be the number: from_chars stops at the first foreign character, so "12x"
// fails the end test, and empty, overflowing or space-led text fails as well. An unsigned type
// also refuses a minus sign.
template <class T>
bool parseNumber(const std::string& text, T& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first x, so "640x960" gives 640 and 960 while "640x960x2" fails on "960x2". The
// width may already be written when the height fails, so the outputs count only on true.
bool parseFrame(const std::string& text, int& width, int& height)
{
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(text.substr(0, x), width) && parseNumber(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= 8192 && height <= 8192;
}

// "Runner,NativeInterface" to its tags; empty pieces are dropped.
std::vector<std::string> splitTags(const std::string& text)
{
    std::vector<std::string> tags;
    std::size_t start = 0;
    // Without a further comma the piece runs to the end and start becomes size + 1, which ends the
    // loop. In "A,,B" the second comma is found at start itself and adds nothing.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) tags.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return tags;
}
}  // namespace

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--headless") {
            options.headless = true;
            continue;
        }
        if (flag == "--explore") {
            options.explore = true;
            continue;
        }
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (flag.rfind("--", 0) != 0) {
            error = "unexpected argument '" + flag + "'";
            return std::nullopt;
        }
        // Each name here needs its branch in the chain below; one without a branch would take its
        // value and drop it silently.
        static const char* const kValued[] = {"--script",  "--assets", "--writable-dir", "--resource-url", "--frame",
                                              "--weekday", "--seed",   "--log",          "--record", "--log-tags"};
        bool known = false;
        for (const char* name : kValued) known = known || flag == name;
        if (!known) {
            error = "unknown flag '" + flag + "'";
            return std::nullopt;
        }
        // Unknown flags were refused before this, so the message names a real flag. The next
        // argument is the value whatever it looks like, even with leading dashes.
        if (i + 1 >= args.size()) {
            error = "flag " + flag + " needs a value";
            return std::nullopt;
        }
        // Stepping i here keeps the loop from reading the value as a flag.
        const std::string& value = args[++i];
        if (flag == "--script")
            options.scriptPath = value;
        else if (flag == "--assets")
            options.assetsDir = value;
        else if (flag == "--writable-dir")
            options.writableDir = value;
        else if (flag == "--resource-url") {
            const std::string suffix = "zipgames/";
            // The length test comes first, since the subtraction would wrap on a shorter value;
            // compare gives non-zero when the ending differs.
            if (value.size() < suffix.size() || value.compare(value.size() - suffix.size(), suffix.size(), suffix)) {
                error = "--resource-url wants an address ending in zipgames/, got '" + value + "'";
                return std::nullopt;
            }
            options.resourceUrl = value;
        } else if (flag == "--log")
            options.logPath = value;
        else if (flag == "--record")
            options.recordPath = value;
        else if (flag == "--log-tags") {
            options.logTags = splitTags(value);
            // A value such as "," leaves no tags, and an empty list means that all lines are
            // written, the opposite of what was asked.
            if (options.logTags.empty()) {
                error = "--log-tags wants tags joined by commas, got '" + value + "'";
                return std::nullopt;
            }
        }
        else if (flag == "--frame") {
            if (!parseFrame(value, options.frameWidth, options.frameHeight)) {
                error = "--frame wants WIDTHxHEIGHT in pixels, got '" + value + "'";
                return std::nullopt;
            }
        } else if (flag == "--weekday") {
            int day = -1;
            if (!parseNumber(value, day) || day < 0 || day > 6) {
                error = "--weekday wants 0 (Monday) to 6 (Sunday), got '" + value + "'";
                return std::nullopt;
            }
            options.weekday = day;
        } else if (flag == "--seed") {
            uint64_t seed = 0;  // as wide as the seeds the runner logs, also where long has 32 bits
            if (!parseNumber(value, seed)) {
                error = "--seed wants a non-negative integer, got '" + value + "'";
                return std::nullopt;
            }
            options.seed = seed;
        }
    }
    return options;
}

std::string usage(const DefaultPaths& defaults)
{
    return "usage: sablewick [flags]\n"
           "  --headless           no window, no audio device; a virtual clock in 1/60 s frames\n"
           "  --script FILE        run the script (also in a window, then in real time)\n"
           "  --assets DIR         packaged asset root (default " + defaults.assetsDir + ")\n"
           "  --writable-dir DIR   the engine's writable directory, where the save file lives (default " +
           defaults.writableDir + ")\n"
           "  --resource-url URL   the resource server's base address, ending in zipgames/ (default " +
           defaults.resourceUrl + ")\n"
           "  --frame WxH          surface size in pixels (default 640x960)\n"
           "  --weekday N          the device's weekday, 0 Monday .. 6 Sunday (default: the real one)\n"
           "  --seed N             seed of the random source\n"
           "  --log FILE           where log lines go (default standard error)\n"
           "  --log-tags TAG,...   write only the log lines of these tags (e.g. NativeInterface,DesktopHost)\n"
           "  --record FILE        write what the player does as a script that --script replays\n"
           "  --explore            a failing script command is logged and play goes on; the invariants are\n"
           "                       checked after every frame and touch-down, each break logged (exit 3 at the end)\n"
           "  --help, -h           this list, with the defaults as resolved here\n"
           "In a window: F1 frame statistics and the renderer, F2 the touch targets that take a touch now,\n"
           "F12 a screenshot into <writable dir>/screenshots/, Escape the back key.\n";
}

}  // namespace sw::runner
