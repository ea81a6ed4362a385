// docs/android.md tells the Java part what to implement: its two bridge
// tables must be the code's own, row for row, and every row must resolve
// in a real JVM against the Java doubles of the build's classes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "native/JniJavaPart.h"
#include "native/NativeTestSupport.h"

namespace {

using Row = std::vector<std::string>;

// The backticked first cells of each table row between the two markers.
std::vector<Row> documentedRows(const std::string& marker, size_t cells)
{
    // The page is read from the source tree at run time. If it cannot be opened, the text stays
    // empty and the marker check below reports it.
    std::ifstream in(std::string(SW_SOURCE_DIR) + "/docs/android.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const std::string open = "<!-- " + marker + " -->", close = "<!-- /" + marker + " -->";
    const auto begin = doc.find(open), end = doc.find(close);
    if (begin == std::string::npos || end == std::string::npos) {
        // ADD_FAILURE records the failure and carries on, which suits a helper that returns a
        // value; the ASSERT macros need a void function.
        ADD_FAILURE() << "docs/android.md has no " << open << " ... " << close;
        return {};
    }
    std::vector<Row> rows;
    std::istringstream lines(doc.substr(begin, end - begin));
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests only the start of the line, so the markers, the table's
        // heading and its rule line, none of which open with a backticked cell, are passed over.
        if (line.rfind("| `", 0) != 0) continue;
        Row row;
        // Each cell's code span, `...`, in order.
        for (size_t open = line.find('`'); open != std::string::npos && row.size() < cells;) {
            // A line "| `name` | `()V` | see `other` |" read with cells = 2 gives {"name", "()V"};
            // the loop stops at the wanted count, so code spans in later columns are ignored.
            const size_t close = line.find('`', open + 1);
            if (close == std::string::npos) break;
            row.push_back(line.substr(open + 1, close - open - 1));
            open = line.find('`', close + 1);
        }
        rows.push_back(row);
    }
    return rows;
}

bool resolvesInJava(const char* className, const std::string& name, const std::string& signature)
{
    JNIEnv* env = testJniEnv();
    jclass javaClass = env->FindClass(className);
    if (!javaClass) {
        // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
        return false;
    }
    jmethodID method = env->GetStaticMethodID(javaClass, name.c_str(), signature.c_str());
    if (!method) env->ExceptionClear();
    // Local references last until native code returns to Java, so the loops over the table rows
    // would otherwise gather one for each row.
    env->DeleteLocalRef(javaClass);
    return method != nullptr;
}

TEST(AndroidDocTest, StaticMethodTableIsTheBridgesOwn)
{
    std::vector<Row> code;
    for (const JavaStaticMethod& method : javaStaticMethods()) code.push_back({method.name, method.signature});
    const std::vector<Row> documented = documentedRows("bridge-static-methods", 2);
    // Vectors compare in order, so a row that is missing, added or merely moved in the page fails
    // here.
    EXPECT_EQ(documented, code);
    for (const Row& row : documented)
        EXPECT_TRUE(resolvesInJava(SW_JAVA_ACTIVITY_CLASS, row[0], row[1])) << row[0] << row[1];
}

TEST(AndroidDocTest, NativeMethodTableIsTheLibrarysOwn)
{
    std::vector<Row> code;
    for (const JavaNativeMethod& method : javaNativeMethods()) {
        // The page names the build setting instead of the class it stands for, so the class is
        // turned back into the setting's name before the comparison.
        const std::string setting =
            std::string(method.javaClass) == SW_JAVA_ACTIVITY_CLASS ? "SW_JAVA_ACTIVITY_CLASS" : "SW_JAVA_TAPJOY_CLASS";
        code.push_back({setting, method.name, method.signature});
    }
    const std::vector<Row> documented = documentedRows("bridge-native-methods", 3);
    EXPECT_EQ(documented, code);
    // This loop runs over the code's table because the first documented cell is a setting's name,
    // which FindClass could not look up. The lookup is for static methods, so the doubles must
    // declare these as static too.
    for (const JavaNativeMethod& method : javaNativeMethods())
        EXPECT_TRUE(resolvesInJava(method.javaClass, method.name, method.signature)) << method.name;
}

}  // namespace
