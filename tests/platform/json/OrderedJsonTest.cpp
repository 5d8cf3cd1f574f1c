/*
 * Checks that JSON text survives parsing and serialising unchanged, and that values can be
 * searched, built in code and refused when malformed. The round-trip suite feeds compact texts
 * through json::Parse and json::Serialize and compares bytes; the plain tests look at single
 * rules. Parse reports failure by an empty optional plus an error text, so the tests assert the
 * optional before they use the value.
 */
#include "platform/json/OrderedJson.h"

#include <gtest/gtest.h>

namespace
{

// Compact texts come back byte for byte: pair order, repeated names, number texts, escapes, UTF-8.
class JsonRoundTrip : public ::testing::TestWithParam<const char *>
{
};

TEST_P(JsonRoundTrip, SerialisesWhatItParsed)
{
    const QByteArray text(GetParam());
    QString error;
    const std::optional<json::Value> value = json::Parse(text, &error);
    ASSERT_TRUE(value) << error.toStdString();
    EXPECT_EQ(json::Serialize(*value), text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonRoundTrip,
    ::testing::Values(
        // A new staff row with two rights rows, as the staff editor sends it.
        R"({"modalflag":"0","billflag":"201","updateflag":"1","m_tbname":"aa_staff",)"
        R"("m_fldname":"name,namecode,updatetime,updateop","m_content":"'王 O''Neil','WON','2024-05-06 10:00:00','管理员'",)"
        R"("m_pkname":"staffid","m_pkid":0,"m_billcodde":"","m_billid":"3","d_tbcnt":"1","m_checkfld":"staffid<0",)"
        R"("detailtbname0":"xt_authoritydetail","insertcnt0":2,)"
        R"("insertdata0":["tablecode","'0100102'","authoritydetailid=0","","authoritydetailid"],)"
        R"("insertdata1":["tablecode","'0100103'","authoritydetailid=0","","authoritydetailid"],)"
        R"("editcnt0":0,"delcnt0":0})",
        // The system settings with an edited switch and numbering rule.
        R"({"modalflag":"1","billflag":"100","updateflag":"0","m_tbname":"","m_fldname":"","m_content":"",)"
        R"("m_pkname":"","m_pkid":"0","m_billcodde":"","m_billid":"0","d_tbcnt":"2","m_checkfld":"",)"
        R"("detailtbname0":"xt_accountset","insertcnt0":0,"editcnt0":1,)"
        R"("editdata0":["cfgvalues='50'","accountsetid=1","accountsetid=0","accountsetid=1"],"delcnt0":0,)"
        R"("detailtbname1":"xt_billconfig","insertcnt1":0,"editcnt1":1,)"
        R"("editdata1":["billmark='YG',startno='00001'","billconfigid=3","billconfigid=0","billconfigid=3"],"delcnt1":0})",
        R"({"msg":"","m_pkid":"0","m_billcode":""})", R"({"a":1,"a":"2","a":[]})",
        R"([7,-0,1.50,1e3,-2.5E-07,123456789012345678901234567890])",
        R"(["\"\\\b\f\n\r\t\u0001\u001f","/","中文 ☃ 😀",""])", R"({"":{"x":[null,true,false,{}],"y":[[]]}})",
        "\"top-level text\"", "42"));

TEST(Json, FindTakesTheFirstPairOfAName)
{
    // Names compare with case, so K is a different name from k, and the later k is counted but not
    // found.
    const std::optional<json::Value> value = json::Parse(R"({"k":"first","K":"other","k":"second"})");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Count(), 3);
    EXPECT_EQ(value->Find(u"k")->Text(), "first");
    EXPECT_EQ(value->Find(u"K")->Text(), "other");
    EXPECT_EQ(value->Find(u"missing"), nullptr);
}

TEST(Json, ValuesBuiltInCodeSerialiseCompactly)
{
    json::Value object = json::Value::EmptyObject();
    object.Add("id", json::Value::Number(-7));
    object.Add("id", json::Value::NumberText("1.50"));
    json::Value list = json::Value::EmptyArray();
    list.Append(json::Value::String("a\"b\nc")).Append(json::Value()).Append(json::Value::Boolean(true));
    object.Add("list", std::move(list));
    EXPECT_EQ(json::Serialize(object), R"({"id":-7,"id":1.50,"list":["a\"b\nc",null,true]})");
    // NumberText takes text that goes into the output unquoted, so it must be a JSON number; a
    // decimal comma would split it into two elements.
    EXPECT_THROW(json::Value::NumberText("1,5"), std::invalid_argument);
    EXPECT_THROW(object.Append(json::Value()), std::logic_error);
}

TEST(Json, EscapedInputReadsAsItsCharacters)
{
    // The last two escapes are a surrogate pair and must join into one character. Serialising
    // writes the characters themselves, not the escapes, so this input does not come back byte for
    // byte.
    const std::optional<json::Value> value = json::Parse(R"(["\u4e2d\/\ud83d\ude00"])");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->At(0).Text(), QStringLiteral("中/😀"));
    EXPECT_EQ(json::Serialize(*value), QByteArray(R"(["中/😀"])"));
}

TEST(Json, RefusesWhatIsNotJson)
{
    // Nesting of 300 is refused and 256 accepted below, so the depth limit lies between them.
    const QByteArray deep = QByteArray(300, '[') + QByteArray(300, ']');
    // The text with a zero byte is given its length of 7, since the constructor would otherwise
    // stop after "[1]" and pass valid JSON.
    for (const QByteArray &text :
         {QByteArray(""), QByteArray("{"), QByteArray(R"({"a":1,})"), QByteArray("{} x"), QByteArray("01"),
          QByteArray("[1.]"), QByteArray("{'a':1}"), QByteArray("[\"\xff\"]"), QByteArray("[1]\0[2]", 7),
          QByteArray("[\"a\nb\"]"), deep}) {
        QString error;
        EXPECT_FALSE(json::Parse(text, &error)) << text.toStdString();
        EXPECT_FALSE(error.isEmpty()) << text.toStdString();
    }
    EXPECT_TRUE(json::Parse(QByteArray(256, '[') + QByteArray(256, ']')));
}

} // namespace
