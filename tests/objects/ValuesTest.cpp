/*
 * Checks how the engine's value objects behave: text read as numbers and truth, text made from
 * values, and the edits, look-ups and ownership of arrays and dictionaries. Each test builds its
 * objects with the create functions and leaves them to the autorelease pool, except the ownership
 * test, which drains the pool itself and so must hold its own reference. Two helpers turn plain
 * integers into an array and back, so that order can be compared as a vector. Many checks feed bad
 * indexes, null objects or absent keys and expect the container to stay unchanged or the look-up
 * to come back empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/objects/Array.h"
#include "engine/objects/Dictionary.h"
#include "engine/objects/Number.h"
#include "engine/objects/String.h"
#include "objects/NoLeakTest.h"

namespace {

class ValuesTest : public NoLeakTest {};

// One text with its three expected readings, which are independent: "true" is 0 as a number yet
// true as a truth value.
struct NumberCase {
    const char* text;
    int intValue;
    float floatValue;
    bool boolValue;
};

TEST_F(ValuesTest, StringReadsNumbersAndTruthLikeTheDataFilesNeed)
{
    // Numbers are read from the front as far as they go: "-0.5e1" stops at the point as an
    // integer, giving 0, but as a float takes the exponent, giving -5. Out-of-range integers clamp
    // to the int limits. The false match is case-sensitive, so "False" counts as true.
    const NumberCase cases[] = {
        {"", 0, 0.0f, false},
        {"0", 0, 0.0f, false},
        {"false", 0, 0.0f, false},
        {"true", 0, 0.0f, true},
        {"False", 0, 0.0f, true},
        {"1", 1, 1.0f, true},
        {"  42abc", 42, 42.0f, true},
        {"-17", -17, -17.0f, true},
        {"+8", 8, 8.0f, true},
        {"2.75", 2, 2.75f, true},
        {"-0.5e1", 0, -5.0f, true},
        {"99999999999", INT_MAX, 99999999999.0f, true},
        {"-99999999999", INT_MIN, -99999999999.0f, true},
        {"x1", 0, 0.0f, true},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        eng::String* s = eng::String::create(c.text);
        EXPECT_EQ(s->intValue(), c.intValue);
        EXPECT_FLOAT_EQ(s->floatValue(), c.floatValue);
        EXPECT_EQ(s->boolValue(), c.boolValue);
    }
}

TEST_F(ValuesTest, StringFormatsLengthAndCompare)
{
    eng::String* formatted = eng::String::createWithFormat("main_item_%02d%s.png", 3, "a");
    EXPECT_STREQ(formatted->getCString(), "main_item_03a.png");
    EXPECT_EQ(formatted->length(), 17u);
    EXPECT_EQ(formatted->compare("main_item_03a.png"), 0);
    EXPECT_LT(formatted->compare("main_item_03b.png"), 0);
    EXPECT_GT(formatted->compare(""), 0);

    EXPECT_EQ(eng::String::create("？？？")->length(), 9u);  // bytes of UTF-8
    EXPECT_TRUE(formatted->isEqual(eng::String::create("main_item_03a.png")));
    EXPECT_FALSE(formatted->isEqual(eng::Integer::create(3)));
    EXPECT_FALSE(formatted->isEqual(nullptr));
}

TEST_F(ValuesTest, TextOfPlainValues)
{
    EXPECT_EQ(eng::textOf(eng::String::create("abc")), "abc");
    EXPECT_EQ(eng::textOf(eng::Integer::create(-12)), "-12");
    EXPECT_EQ(eng::textOf(eng::Bool::create(false)), "false");
    EXPECT_EQ(eng::textOf(eng::Real::create(0.25)), "0.25");
    EXPECT_EQ(eng::textOf(eng::Array::create()), "");
    EXPECT_EQ(eng::textOf(nullptr), "");
}

// Keys of the array's elements, as integers, in order.
std::vector<int> valuesOf(const eng::Array* array)
{
    // The cast is unchecked, so the array may hold nothing but Integer objects.
    std::vector<int> values;
    for (const auto& element : *array) values.push_back(static_cast<eng::Integer*>(element.get())->getValue());
    return values;
}

eng::Array* arrayOf(std::initializer_list<int> values)
{
    // The result belongs to the autorelease pool; a caller that drains the pool must retain it
    // first.
    eng::Array* array = eng::Array::create();
    for (int v : values) array->addObject(eng::Integer::create(v));
    return array;
}

TEST_F(ValuesTest, ArrayEditsKeepOrderAndRefuseBadIndexes)
{
    eng::Array* array = arrayOf({1, 2, 3});
    auto* four = eng::Integer::create(4);
    // Gives 1, 4, 2, 3. Index 4 then equals the count and is accepted as an append, while 9 lies
    // past the end.
    array->insertObject(four, 1);
    array->insertObject(eng::Integer::create(5), 4);   // at the end
    array->insertObject(eng::Integer::create(6), 9);   // refused
    array->addObject(nullptr);                          // refused
    EXPECT_EQ(valuesOf(array), (std::vector<int>{1, 4, 2, 3, 5}));

    EXPECT_EQ(array->indexOfObject(four), 1u);
    EXPECT_TRUE(array->containsObject(four));
    EXPECT_FALSE(array->containsObject(eng::Integer::create(4)));  // identity, not value
    EXPECT_EQ(array->indexOfObject(nullptr), eng::Array::npos);

    // Swaps the two ends. Unlike insertion, an index equal to the count (5) is refused here.
    array->exchangeObjectAtIndex(0, 4);
    array->exchangeObjectAtIndex(0, 5);  // refused
    EXPECT_EQ(valuesOf(array), (std::vector<int>{5, 4, 2, 3, 1}));

    array->removeObjectAtIndex(1);
    array->removeObjectAtIndex(7);  // refused
    array->removeLastObject();
    EXPECT_EQ(valuesOf(array), (std::vector<int>{5, 2, 3}));
    EXPECT_EQ(static_cast<eng::Integer*>(array->lastObject())->getValue(), 3);
    EXPECT_EQ(array->objectAtIndex(3), nullptr);
    // The element is an Integer, so asking for it as a String yields null instead of a wrongly
    // typed pointer.
    EXPECT_EQ(array->objectAtIndexAs<eng::String>(0), nullptr);

    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->lastObject(), nullptr);
    array->removeLastObject();  // harmless on empty
}

TEST_F(ValuesTest, ArrayOwnsOneReferenceToEachElement)
{
    eng::Array* array = arrayOf({});
    // Without this the drain below would destroy the array together with its element.
    array->retain();
    auto* kept = eng::String::create("kept");
    array->addObject(kept);
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(kept->referenceCount(), 1);  // only the array holds it now
    EXPECT_EQ(kept->compare("kept"), 0);

    // Taken after the drain, so the one object that disappears next can only be the string. Its
    // pointer must not be used after the removal.
    std::size_t live = eng::Ref::liveCount();
    array->removeObject(kept);
    EXPECT_EQ(eng::Ref::liveCount(), live - 1);
    array->release();
}

TEST_F(ValuesTest, ShuffleExchangesFromTheEndWithRandomModuloIPlusOne)
{
    // Draws 7, 0, 5, 2: i=3 swaps with 7%4=3, i=2 with 0, i=1 with 5%2=1, i=0 with 0.
    std::vector<long> draws = {7, 0, 5, 2};
    std::size_t next = 0;
    eng::Array* array = arrayOf({10, 11, 12, 13});
    array->shuffle([&] { return draws[next++]; });
    // Four elements take four draws, since the last step at i=0 draws too although it can only
    // swap with itself.
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(valuesOf(array), (std::vector<int>{12, 11, 10, 13}));

    // Only the first n take part.
    eng::Array* partial = arrayOf({1, 2, 3, 4});
    // With n=2 the steps are i=1 with 0, then i=0 with 0, so 1 and 2 trade places.
    partial->shuffle(2, [] { return 0L; });
    EXPECT_EQ(valuesOf(partial), (std::vector<int>{2, 1, 3, 4}));

    // n beyond count is capped; every element survives any random source.
    eng::Array* capped = arrayOf({1, 2, 3});
    long state = 12345;
    // The mask keeps each draw non-negative, so its remainder is a valid index.
    capped->shuffle(10, [&] { return state = (state * 1103515245 + 12345) & 0x7fffffff; });
    std::vector<int> values = valuesOf(capped);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
}

TEST_F(ValuesTest, DictionaryKeepsInsertionOrderAndPlaceOnReplace)
{
    eng::Dictionary* dict = eng::Dictionary::create();
    dict->setObject(eng::String::create("one"), "b");
    dict->setObject(eng::String::create("two"), "a");
    // An integer key is stored as its decimal text, so 2003 and "2003" name the same entry.
    dict->setObject(eng::Integer::create(3), 2003);
    dict->setObject(eng::String::create("uno"), "b");  // replaces in place
    dict->setObject(nullptr, "c");                     // refused
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"b", "a", "2003"}));
    EXPECT_EQ(dict->count(), 3u);
    EXPECT_EQ(dict->valueForKey("b"), "uno");
    EXPECT_EQ(dict->valueForKey("2003"), "3");
    EXPECT_EQ(dict->objectForKey(2003), dict->objectForKey("2003"));
    EXPECT_EQ(dict->valueForKey("missing"), "");
    EXPECT_EQ(dict->objectForKey("missing"), nullptr);
    EXPECT_EQ(dict->objectForKeyAs<eng::Integer>("b"), nullptr);
    ASSERT_NE(dict->objectForKeyAs<eng::Integer>("2003"), nullptr);

    dict->removeObjectForKey("b");
    dict->removeObjectForKey("missing");
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"a", "2003"}));
    // Look-ups still find every entry after the removal shifted them.
    EXPECT_EQ(dict->valueForKey("a"), "two");
    EXPECT_EQ(dict->valueForKey("2003"), "3");
    // A removed key has lost its place and returns at the end, whereas replacing a present key
    // keeps it.
    dict->setObject(eng::String::create("again"), "b");
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"a", "2003", "b"}));

    dict->removeObjectForKey(2003);
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"a", "b"}));
    dict->removeAllObjects();
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->objectForKey("a"), nullptr);
}

}  // namespace
