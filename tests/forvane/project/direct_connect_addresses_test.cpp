/*
 * Tests a set of address texts, both in storage and when edited. Up to format 30 a body holds IPv4
 * addresses as 32-bit numbers, which reading turns into dotted text; from format 31 it holds
 * strings. Because the result is a set, a repeated address collapses into one entry in either
 * layout.
 */
#include "record_test_support.h"

#include "forvane/project/direct_connect_addresses.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace RecordTest;
using OrvelloTest::readOldObject;

namespace {

class DirectConnectRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(DirectConnectRoundTrip, EveryAddressSurvives)
{
    expectRoundTrip(GetParam(), DirectConnectAddresses());
    DirectConnectAddresses addresses;
    addresses.add("192.168.1.20");
    addresses.add("10.0.0.1");
    addresses.add("studio.local");
    expectRoundTrip(GetParam(), addresses);
}

INSTANTIATE_TEST_SUITE_P(Forms, DirectConnectRoundTrip, OrvelloTest::bothStreamForms(), formName);

TEST(DirectConnectAddressesTest, OldFilesHoldIpv4NumbersUpToFormat30)
{
    const auto old = readOldObject<DirectConnectAddresses>(Form::Binary, 30, [](OutStream &out) {
        out.beginRecord(9).writeUInt32(3).writeUInt32(0).writeUInt32(0xC0A80001u).writeUInt32(0xC0A80001u);
        out.endRecord(9);
    });
    ASSERT_TRUE(old);
    EXPECT_EQ(old->addresses(), (std::set<QString>{"0.0.0.0", "192.168.0.1"}));

    const auto current = readOldObject<DirectConnectAddresses>(Form::Binary, 31, [](OutStream &out) {
        out.beginRecord(9).writeUInt32(2).writeString("a").writeString("a").endRecord(9);
    });
    ASSERT_TRUE(current);
    EXPECT_EQ(current->addresses(), (std::set<QString>{"a"}));
}

TEST(DirectConnectAddressesTest, AddAndRemoveTellWhetherTheyChangedAnything)
{
    DirectConnectAddresses addresses;
    EXPECT_TRUE(addresses.add("10.0.0.2"));
    EXPECT_FALSE(addresses.add("10.0.0.2"));
    EXPECT_TRUE(addresses.contains("10.0.0.2"));
    // Removing an absent address reports false and must leave the existing one in place for the
    // next call.
    EXPECT_FALSE(addresses.remove("10.0.0.3"));
    EXPECT_TRUE(addresses.remove("10.0.0.2"));
    EXPECT_TRUE(addresses.addresses().empty());
}

} // namespace
