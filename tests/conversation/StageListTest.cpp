#include <gtest/gtest.h>

#include <string>

#include "conversation/DictionaryObject.h"
#include "conversation/InfoTables.h"
#include "conversation/StageList.h"
#include "engine/objects/Number.h"
#include "engine/objects/PlistReader.h"
#include "item/PlayFixture.h"

namespace {

using StageList::PlistRoot;

std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
}

// A day with one ordinary conversation, one full of damaged entries, and a
// conversation number whose value is not a list of lines.
const std::string kStage1 = plist(R"(<dict><key>CONVERSATION</key><dict>
  <key>2003</key><array>
    <dict><key>CHARA</key><string>莉娜</string><key>FACETYPE</key><string>2</string>
          <key>MESSAGE</key><string>你好。</string><key>SKIP</key><string>1</string>
          <key>SE</key><string>SE_Door.mp3</string></dict>
    <dict><key>FACETYPE</key><string>0</string><key>MESSAGE</key><string></string>
          <key>SHADOW</key><string>false</string></dict>
  </array>
  <key>10001</key><array>
    <string>not a line</string>
    <dict><key>CHARA</key><integer>7</integer><key>FACETYPE</key><string>x</string><key>MESSAGE</key><dict/></dict>
    <dict><key>MESSAGE</key><string>旁白</string><key>SHADOW</key><true/></dict>
  </array>
  <key>3000</key><string>not a conversation</string>
</dict></dict>)");

class StageListTest : public play_test::PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        writeFile("STAGE1.plist", kStage1);
    }
};

TEST_F(StageListTest, ReadsTheLinesOfAConversation)
{
    eng::RefPtr<PlistRoot> root(PlistRoot::create(1));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getStageIndex(), 1);
    EXPECT_EQ(root->getData()->count(), 3u);

    StageList::ConversationData conversation = root->getConversationData("2003");
    ASSERT_TRUE(conversation);
    ASSERT_EQ(conversation.count(), 2);
    EXPECT_EQ(root->getConversationData(2003).count(), 2);

    StageList::TalkData first = conversation.getTalkData(0);
    ASSERT_TRUE(first);
    ASSERT_NE(first.getChara(), nullptr);
    EXPECT_EQ(first.getChara()->getString(), "莉娜");
    EXPECT_EQ(first.getFaceType(), 2);
    EXPECT_EQ(first.getMessage()->getString(), "你好。");
    EXPECT_TRUE(first.getBoolValue(StageList::TalkData::kSkipKey, false));
    EXPECT_FALSE(first.getBoolValue(StageList::TalkData::kShadowKey, false));
    EXPECT_EQ(first.getStringValue(StageList::TalkData::kSoundEffectKey)->getString(), "SE_Door.mp3");

    // Narration: no speaker; an empty message is there, and empty.
    StageList::TalkData second = conversation.getTalkData(1);
    EXPECT_EQ(second.getChara(), nullptr);
    ASSERT_NE(second.getMessage(), nullptr);
    EXPECT_EQ(second.getMessage()->length(), 0u);
    EXPECT_FALSE(second.getBoolValue(StageList::TalkData::kShadowKey, true));

    EXPECT_FALSE(conversation.getTalkData(2));
    EXPECT_FALSE(conversation.getTalkData(-1));
}

TEST_F(StageListTest, DamagedEntriesReadAsAbsent)
{
    eng::RefPtr<PlistRoot> root(PlistRoot::create(1));
    ASSERT_TRUE(root);
    for (const char* key : {"3000", "9999", "", static_cast<const char*>(nullptr)}) {
        StageList::ConversationData none = root->getConversationData(key);
        EXPECT_FALSE(none) << (key ? key : "null");
        EXPECT_EQ(none.count(), 0);
        EXPECT_FALSE(none.getTalkData(0));
    }

    StageList::ConversationData damaged = root->getConversationData(10001);
    ASSERT_EQ(damaged.count(), 3);
    EXPECT_FALSE(damaged.getTalkData(0));
    StageList::TalkData line = damaged.getTalkData(1);
    ASSERT_TRUE(line);
    EXPECT_EQ(line.getChara(), nullptr);
    EXPECT_EQ(line.getMessage(), nullptr);
    EXPECT_EQ(line.getFaceType(), 0);
    StageList::TalkData narration = damaged.getTalkData(2);
    EXPECT_EQ(narration.getFaceType(), 0);
    EXPECT_TRUE(narration.getBoolValue(StageList::TalkData::kShadowKey, false));
    // An empty view answers like an empty line.
    StageList::TalkData empty;
    EXPECT_EQ(empty.getChara(), nullptr);
    EXPECT_EQ(empty.getMessage(), nullptr);
    EXPECT_EQ(empty.getFaceType(), 0);
}

TEST_F(StageListTest, NoRootWithoutItsConversations)
{
    writeFile("STAGE3.plist", plist("<dict><key>ITEM</key><dict/></dict>"));
    writeFile("STAGE4.plist", plist("<dict><key>CONVERSATION</key><array/></dict>"));
    writeFile("STAGE5.plist", "<plist><dict><key>CONVERSATION</key>");
    for (int stage : {2, 3, 4, 5}) EXPECT_EQ(PlistRoot::create(stage), nullptr) << stage;
}

// Plain data tests: no frame runs, so the pool is drained here.
class PlainDataTest : public ::testing::Test {
protected:
    void TearDown() override { eng::AutoreleasePool::current().drain(); }
};
using InfoTablesTest = PlainDataTest;
using DictionaryObjectTest = PlainDataTest;

TEST_F(InfoTablesTest, SpeakersAndItemNames)
{
    eng::RefPtr<eng::Dictionary> info(eng::PlistReader::dictionaryFromString(plist(R"(<dict>
      <key>CHARA</key><dict><key>莉娜</key><string>3</string><key>神秘人</key><string>105</string></dict>
      <key>ITEM</key><dict>
        <key>12</key><dict><key>Name</key><string>钥匙</string>
          <key>Status</key><dict><key>0</key><string>零号钥匙</string><key>2</key><string>旧钥匙</string></dict></dict>
        <key>13</key><dict><key>Status</key><dict><key>1</key><string>纸条</string></dict></dict>
        <key>14</key><dict><key>Name</key><string>书</string><key>Status</key><string>bad</string></dict>
      </dict></dict>)")));
    ASSERT_TRUE(info);
    auto* chara = info->objectForKeyAs<eng::Dictionary>(InfoTables::kCharaKey);
    auto* items = info->objectForKeyAs<eng::Dictionary>(InfoTables::kItemKey);

    EXPECT_EQ(InfoTables::getCharaNumber(chara, "莉娜"), 3);
    EXPECT_EQ(InfoTables::getCharaNumber(chara, "神秘人"), 105);
    EXPECT_EQ(InfoTables::getCharaNumber(chara, "路人"), -1);
    EXPECT_EQ(InfoTables::getCharaNumber(chara, nullptr), -1);
    EXPECT_EQ(InfoTables::getCharaNumber(nullptr, "莉娜"), -1);

    struct Case {
        int index, status;
        const char* name;  // null: none
    };
    const Case cases[] = {
        {12, 0, "钥匙"},  // status 0 always shows "Name"
        {12, 2, "旧钥匙"}, {12, 5, "钥匙"}, {13, 1, "纸条"}, {13, 0, nullptr}, {14, 3, "书"}, {99, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.status));
        eng::String* name = InfoTables::getItemName(items, c.index, c.status);
        if (!c.name) {
            EXPECT_EQ(name, nullptr);
            continue;
        }
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), c.name);
    }
}

TEST_F(DictionaryObjectTest, TypedLookUpsReadStringsAndNumbers)
{
    eng::RefPtr<eng::Dictionary> values(eng::Dictionary::create());
    values->setObject(eng::String::create(" 42abc"), "text");
    values->setObject(eng::String::create("false"), "no");
    values->setObject(eng::String::create("yes"), "yes");
    values->setObject(eng::Integer::create(-7), "integer");
    values->setObject(eng::Real::create(2.9), "real");
    values->setObject(eng::Real::create(1e12), "huge");
    values->setObject(eng::Bool::create(true), "truth");
    values->setObject(eng::Dictionary::create(), "nested");
    const DictionaryObject view(values.get());

    EXPECT_EQ(view.getIntValue("text", 5), 42);
    EXPECT_EQ(view.getIntValue("integer", 5), -7);
    EXPECT_EQ(view.getIntValue("real", 5), 2);
    EXPECT_EQ(view.getIntValue("huge", 5), 5);
    EXPECT_EQ(view.getIntValue("truth", 5), 1);
    EXPECT_EQ(view.getIntValue("nested", 5), 5);
    EXPECT_EQ(view.getIntValue("absent", 5), 5);
    EXPECT_FALSE(view.getBoolValue("no", true));
    EXPECT_TRUE(view.getBoolValue("yes", false));
    EXPECT_TRUE(view.getBoolValue("integer", false));
    EXPECT_TRUE(view.getBoolValue("nested", true));
    EXPECT_EQ(view.getStringValue("integer"), nullptr);
    EXPECT_NE(view.getDictionaryValue("nested"), nullptr);
    EXPECT_EQ(view.getArrayValue("nested"), nullptr);
    EXPECT_EQ(view.getStringValue(nullptr), nullptr);

    const DictionaryObject none;
    EXPECT_FALSE(none.hasKey("text"));
    EXPECT_EQ(none.getIntValue("text", 3), 3);
    EXPECT_EQ(none.getStringValue("text"), nullptr);
}

}  // namespace
