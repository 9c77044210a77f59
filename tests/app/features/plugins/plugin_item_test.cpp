// The words the plugin manager shows for a plugin's signature, runtime
// status and capabilities.
#include "app/features/plugins/plugin_item.h"

#include <gtest/gtest.h>

namespace travik::features::plugins {
namespace {

using facade::FfiCapability;
using facade::FfiRuntimeStatus;
using facade::FfiSignatureStatus;

// A status is built from its kind, a detail text and two numbers; trailing fields that a kind does
// not use are left out. The detail is placed inside the sentence, so it is written without a
// capital or a full stop of its own.
TEST(PluginItemTest, StatusAndSignatureInWords) {
  const std::pair<FfiRuntimeStatus, const char*> statuses[] = {
      {{FfiRuntimeStatus::Kind::Loaded}, "Loaded"},
      {{FfiRuntimeStatus::Kind::Disabled}, "Switched off"},
      {{FfiRuntimeStatus::Kind::BuiltIn}, "Built in"},
      {{FfiRuntimeStatus::Kind::LoadFailed, "bad module"}, "Load failed: bad module"},
      {{FfiRuntimeStatus::Kind::RevocationBlocked, "revoked by publisher"},
       "Blocked by the publisher: revoked by publisher"},
      {{FfiRuntimeStatus::Kind::AbiIncompatible, "", 2, 3}, "Needs plugin interface 2-3"},
      {{FfiRuntimeStatus::Kind::Stopped, "it used up the work one call may do"},
       "Stopped because it used up the work one call may do. Switch it on to run it again."},
  };
  for (const auto& [status, text] : statuses) EXPECT_EQ(runtime_status_text(status), text);

  // The second field is the key fingerprint and the third the reason for a rejection, which is why
  // the rejected case below passes an empty fingerprint first.
  EXPECT_EQ(signature_text({FfiSignatureStatus::Kind::Verified, "0123456789abcdef", ""}),
            "Signed, key fingerprint 0123456789abcdef");
  EXPECT_EQ(signature_text({FfiSignatureStatus::Kind::Unsigned}), "Unsigned");
  EXPECT_EQ(signature_text({FfiSignatureStatus::Kind::Rejected, "", "bad"}), "Signature rejected: bad");
}

TEST(PluginItemTest, CapabilitiesInWords) {
  // Hosts are the second field and are joined with a comma and a space. Storage has none, so it
  // passes an empty list to reach the third field, whose 64 is shown as KB without conversion.
  const std::pair<FfiCapability, const char*> capabilities[] = {
      {{FfiCapability::Kind::ReadCards}, "Reads your cards"},
      {{FfiCapability::Kind::WriteCards}, "Changes your cards"},
      {{FfiCapability::Kind::WriteScheduling}, "Changes scheduling"},
      {{FfiCapability::Kind::ReadStats}, "Reads your statistics"},
      {{FfiCapability::Kind::ImportFormat}, "Imports a file format"},
      {{FfiCapability::Kind::Network, {"a.example", "b.example"}}, "Connects to a.example, b.example"},
      {{FfiCapability::Kind::Storage, {}, 64}, "Stores up to 64 KB"},
      {{FfiCapability::Kind::UiPanel}, "Shows a panel"},
  };
  for (const auto& [capability, text] : capabilities) EXPECT_EQ(capability_text(capability), text);
}

}  // namespace
}  // namespace travik::features::plugins
