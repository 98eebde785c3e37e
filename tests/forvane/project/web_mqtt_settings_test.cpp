/*
 * Checks how the web interface and MQTT records are stored. Both have to survive a write and a
 * read in each stream form, a new MQTT record has a fixed byte layout, and older web interface
 * layouts still have to load. For the last part writeOldWeb produces the body a given version held
 * and readOldObject hands it to the reader under the same version number. The reader also reports
 * through the LegacyStreamedData of the load, so that shared flag is checked next to the record.
 */
#include "record_test_support.h"

#include "forvane/project/mqtt_integration_settings.h"
#include "forvane/project/web_interface_properties.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace RecordTest;
using OrvelloTest::readOldObject;

namespace {

class WebMqttRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(WebMqttRoundTrip, EveryFieldSurvives)
{
    expectRoundTrip(GetParam(), WebInterfaceProperties());
    WebInterfaceProperties web;
    web.setFlag(true);
    web.setText("remote");
    expectRoundTrip(GetParam(), web);

    expectRoundTrip(GetParam(), MqttIntegrationSettings());
    MqttIntegrationSettings mqtt;
    // Every value set here differs from what a new record writes (false, empty text, port 1883),
    // so a field lost in the stream comes back as its default and fails the comparison.
    mqtt.flag1 = true;
    mqtt.text1 = "broker.local";
    mqtt.port = 8883;
    mqtt.flag2 = true;
    mqtt.text2 = "user";
    mqtt.text3 = "secret";
    mqtt.text4 = "show/";
    expectRoundTrip(GetParam(), mqtt);
}

INSTANTIATE_TEST_SUITE_P(Forms, WebMqttRoundTrip, OrvelloTest::bothStreamForms(), formName);

TEST(MqttIntegrationSettingsTest, NewRecordWritesTheStandardPort)
{
    const QByteArray expected = OrvelloTest::RawBody()
                                    .tag(TypeCode::MqttIntegrationSettings)
                                    .put(false)
                                    .put(QString())
                                    .put(quint16(1883))
                                    .put(false)
                                    .put(QString())
                                    .put(QString())
                                    .put(QString())
                                    .bytes();
    // Compared as hex so that a mismatch can be read byte by byte in the failure output.
    EXPECT_EQ(writeObjectBody(Form::Binary, MqttIntegrationSettings()).toHex(), expected.toHex());
}

// The older forms of the web interface record, each followed by the text and,
// up to format 69, a byte array.
struct WebCase
{
    quint16 version;
    int entries;
    bool flagStored;
    // -1: the legacy flag is not touched.
    int legacyFlag;
};

// Versions below 8 match no branch and hold no entries. The caller decides through flagStored
// whether the flag is written, so a case must agree with its version: here the flag appears from
// 21 on.
void writeOldWeb(OutStream &out, const WebCase &c)
{
    if (c.version >= 369) {
        // The current form: no entries.
    } else if (c.version >= 300) {
        out.beginRecord(8).writeUInt32(quint32(c.entries));
        for (int i = 0; i < c.entries; ++i) {
            out.writeString(QStringLiteral("entry %1").arg(i));
            out.writeFramed(TypeCode::LegacyStreamedDataValue456,
                            [&] { out.writeByteArray("data").writeUInt8(quint8(i)); });
        }
        out.endRecord(8);
        // One more byte follows the closed record. The reader has to consume it, or the flag and
        // the text behind it shift by one.
        out.writeUInt8(0xAB);
    } else if (c.version >= 8) {
        out.writeUInt8(quint8(c.entries));
        for (int i = 0; i < c.entries; ++i) {
            out.writeString("name");
            if (c.version >= 17)
                out.writeByteArray("bytes");
            else
                out.writeString("text");
            out.writeUInt8(quint8(i));
        }
    }
    if (c.flagStored)
        out.writeBool(true);
    out.writeString("kept");
    if (c.version <= 69)
        out.writeByteArray("trailing");
}

TEST(WebInterfacePropertiesTest, OlderFormsReadByVersion)
{
    const WebCase cases[] = {
        {7, 0, false, -1}, {16, 2, false, 1}, {17, 2, false, 1}, {21, 0, true, 0},  {69, 1, true, 1},
        {70, 1, true, 1},  {299, 3, true, 1}, {300, 0, true, 0}, {368, 2, true, 1}, {369, 0, true, -1},
    };
    for (const WebCase &c : cases) {
        SCOPED_TRACE(c.version);
        // The flag starts opposite to the expected result: true where 0 is expected, so the reader
        // must clear it, and false where 1 is expected, so it must set it.
        const LoadContext load{6, 0, std::make_shared<LegacyStreamedData>()};
        // A flag already set shows whether the reader touched it.
        load.legacy->webInterfaceHadEntries = c.legacyFlag == -1 || c.legacyFlag == 0;
        const bool before = load.legacy->webInterfaceHadEntries;
        std::unique_ptr<WebInterfaceProperties> read;
        EXPECT_NO_THROW(read = readOldObject<WebInterfaceProperties>(
                            Form::Binary, c.version, [&](OutStream &out) { writeOldWeb(out, c); }, load.values()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getFlag(), c.flagStored);
        EXPECT_EQ(read->getText(), "kept");
        if (c.legacyFlag == -1)
            EXPECT_EQ(load.legacy->webInterfaceHadEntries, before);
        else
            EXPECT_EQ(load.legacy->webInterfaceHadEntries, c.legacyFlag == 1);
    }
}

TEST(WebInterfacePropertiesTest, OldEntriesAreReadWithoutALoad)
{
    // No load values are passed, so there is nowhere to report the entries. Both must still be
    // consumed to reach the flag behind them.
    const auto read = readOldObject<WebInterfaceProperties>(Form::Text, 300, [](OutStream &out) {
        writeOldWeb(out, WebCase{300, 2, true, 1});
    });
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->getFlag());
}

} // namespace
