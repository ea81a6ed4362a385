// Links every library of the browser build's prefix and uses each once, the
// way the game does, under node. Exits non-zero on the first check that fails.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <zlib.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Failed checks so far. check() only counts them, so the run goes on past a failure and main()
// turns the total into the exit status.
int failures = 0;

// Prints one line per check; `detail`, when not empty, follows on passing lines as well as failing
// ones.
void check(bool ok, const char* what, const std::string& detail = {})
{
    std::printf("%s %s%s%s\n", ok ? "ok" : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
    if (!ok) ++failures;
}

// Runs every statement in `sql` and returns all result values joined with no separator, so rows 20
// and 22 would read "2022". A failure comes back as text starting "error: ", which matches no
// expected value and so shows up as the failing check's detail.
std::string exec(sqlite3* db, const char* sql)
{
    std::string out;
    char* error = nullptr;
    // A lambda without captures converts to the C callback sqlite3_exec takes, so `out` travels
    // through the void pointer. Returning non-zero would abort the query.
    auto collect = [](void* sink, int columns, char** values, char**) {
        auto* text = static_cast<std::string*>(sink);
        for (int i = 0; i < columns; ++i) *text += values[i] ? values[i] : "NULL";
        return 0;
    };
    if (sqlite3_exec(db, sql, collect, &out, &error) != SQLITE_OK) {
        out = std::string("error: ") + (error ? error : "?");
        // The message was allocated by SQLite and must go back through its own allocator, after
        // the copy above.
        sqlite3_free(error);
    }
    return out;
}

void checkSqlite()
{
    sqlite3* db = nullptr;
    check(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite3 opens an in-memory database");
    // Only the SELECT yields a row, so the result is just 20 + 22.
    std::string sum = exec(db, "CREATE TABLE t(v); INSERT INTO t VALUES (20), (22); SELECT sum(v) FROM t;");
    check(sum == "42", "sqlite3 sums a column", sum);
    sqlite3_close(db);

    check(sqlite3_threadsafe() == 0, "sqlite3 built without mutexes");
    check(sqlite3_compileoption_used("OMIT_LOAD_EXTENSION") == 1, "sqlite3 built without extension loading");

    // The store keeps a write-ahead log: a second connection must see the
    // first one's commit through the -wal and -shm files.
    sqlite3* writer = nullptr;
    sqlite3* reader = nullptr;
    sqlite3_open("/tmp/wal-check.db", &writer);
    std::string mode = exec(writer, "PRAGMA journal_mode=WAL;");
    check(mode == "wal", "sqlite3 keeps a write-ahead log on the file system", mode);
    exec(writer, "CREATE TABLE k(v); INSERT INTO k VALUES ('kept');");
    // Opened while the writer is still open: closing the last connection folds the log into the
    // database file, and the read would then no longer go through the log.
    sqlite3_open("/tmp/wal-check.db", &reader);
    std::string seen = exec(reader, "SELECT v FROM k;");
    check(seen == "kept", "sqlite3 second connection reads the log", seen);
    sqlite3_close(reader);
    sqlite3_close(writer);
}

void checkZlib()
{
    std::string text;
    for (int i = 0; i < 200; ++i) text += "the butler was in the library; ";
    // Worst-case size going in; compress2 overwrites it with the bytes actually written.
    uLongf packedSize = compressBound(text.size());
    std::vector<Bytef> packed(packedSize);
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    // 200 copies of 31 characters make 6200 bytes, so the packed form must stay under 620.
    check(packedSize < text.size() / 10, "zlib deflates repetitive text");

    std::string back(text.size(), '\0');
    z_stream s{};
    // The zeroed stream has null allocator fields, which makes zlib use its default ones.
    inflateInit(&s);
    s.next_in = packed.data();
    s.avail_in = static_cast<uInt>(packedSize);
    s.next_out = reinterpret_cast<Bytef*>(back.data());
    s.avail_out = static_cast<uInt>(back.size());
    // Input and output are both complete, so one call must reach Z_STREAM_END; running out of
    // either gives another code.
    int rc = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    check(rc == Z_STREAM_END && back == text, "zlib inflates it back");
}

void checkMinizip()
{
    const char* path = "/tmp/check.zip";
    const std::string body = "Monday: the first clue.";
    zipFile out = zipOpen(path, APPEND_STATUS_CREATE);
    zipOpenNewFileInZip(out, "day1/clue.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6);
    zipWriteInFileInZip(out, body.data(), static_cast<unsigned>(body.size()));
    zipCloseFileInZip(out);
    // Closing writes the central directory, which unzOpen below needs to find the entry.
    check(zipClose(out, nullptr) == ZIP_OK, "minizip writes an archive");

    unzFile in = unzOpen(path);
    bool found = in && unzLocateFile(in, "day1/clue.txt", 1) == UNZ_OK;
    std::string read(64, '\0');
    // Stays -1 unless the entry opens; any result not above zero becomes an empty string below,
    // which cannot equal the body.
    int n = -1;
    if (found && unzOpenCurrentFile(in) == UNZ_OK) {
        n = unzReadCurrentFile(in, read.data(), static_cast<unsigned>(read.size()));
        unzCloseCurrentFile(in);
    }
    if (in) unzClose(in);
    read.resize(n > 0 ? static_cast<size_t>(n) : 0);
    check(read == body, "minizip reads the entry back", read);
}

void checkPugixml()
{
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_string("<day n='1'><clue id='knife'/><clue id='letter'/></day>");
    std::string ids;
    // Ids are joined in document order with a space after each, hence the trailing space in the
    // expected text.
    for (pugi::xml_node c : doc.child("day").children("clue")) ids += c.attribute("id").value() + std::string(" ");
    check(r && doc.child("day").attribute("n").as_int() == 1 && ids == "knife letter ", "pugixml parses a document",
          ids);
}

void checkStbImage()
{
    // A 2x1 RGBA PNG: opaque red, half-transparent blue.
    const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00,
        0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x9f, 0x81, 0xe1,
        0x7f, 0x03, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x0b, 0xcb, 0x2e, 0xb1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file holds, so two pixels give the 8 bytes
    // compared below.
    unsigned char* px = stbi_load_from_memory(png, sizeof png, &w, &h, &channels, 4);
    const unsigned char want[] = {255, 0, 0, 255, 0, 0, 255, 128};
    check(px && w == 2 && h == 1 && std::memcmp(px, want, sizeof want) == 0, "stb_image decodes a PNG");
    stbi_image_free(px);
}

void checkSdl()
{
    // No page under node: the dummy drivers stand in for the canvas and Web Audio.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Both variables must be set before SDL_Init, which chooses the drivers; the 1 replaces a
    // value already in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) == 0;
    check(up, "SDL initialises video and audio", up ? "" : SDL_GetError());
    // Everything below needs SDL running, and the failure is already counted.
    if (!up) return;
    std::set<std::string> video;
    // This lists the drivers compiled in, not the one in use, so the browser's can be found while
    // the dummy runs.
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) video.insert(SDL_GetVideoDriver(i));
    check(video.count("emscripten") == 1, "SDL has the emscripten video driver");
    std::set<std::string> audio;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) audio.insert(SDL_GetAudioDriver(i));
    check(audio.count("emscripten") == 1, "SDL has the emscripten audio driver");

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    // Draws straight into the surface, so no window is needed, but the surface must outlive the
    // renderer.
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    check(renderer != nullptr, "SDL software renderer", renderer ? "" : SDL_GetError());

    check(TTF_Init() == 0, "SDL_ttf initialises");
    TTF_Font* font = TTF_OpenFont("/font.ttf", 18);
    check(font != nullptr, "SDL_ttf opens a font through freetype", font ? "" : TTF_GetError());
    if (font) {
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Sablewick", SDL_Color{255, 255, 255, 255});
        check(text && text->w > 40 && text->h > 10, "SDL_ttf renders a line",
              text ? std::to_string(text->w) + "x" + std::to_string(text->h) : TTF_GetError());
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
    }
    TTF_Quit();

    // Without threads no audio device opens under node (the dummy driver
    // pumps from a thread; the page's Web Audio one needs none), so the
    // decoders are checked by what Mix_Init can load.
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    check(Mix_Init(wanted) == wanted, "SDL_mixer has its MP3 and OGG decoders", Mix_GetError());
    const int others = MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MID | MIX_INIT_OPUS;
    // Mix_Init may also report the decoders loaded above, so the result is masked to the unwanted
    // ones.
    check((Mix_Init(others) & others) == 0, "SDL_mixer has no other decoder");
    Mix_Quit();

    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_Quit();
}

} // namespace

int main()
{
    checkSqlite();
    checkZlib();
    checkMinizip();
    checkPugixml();
    checkStbImage();
    checkSdl();
    std::printf("%s\n", failures == 0 ? "all libraries work" : "some libraries failed");
    return failures == 0 ? 0 : 1;
}
