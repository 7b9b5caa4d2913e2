#include "ZarnError.h"

#include "ZarnMessages.h"
#include "ZarnTextCodec.h"

namespace zarn {

std::string QuotedMessage(std::string_view subject, std::string_view reason)
{
    std::string message(messages::kPathOpen);
    message.append(subject).append(messages::kPathClose).append(reason);
    return message;
}

std::string ErrorMessage(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const EZarnError*>(&error)) {
        return own->Utf8Message();
    }
    return DecodeCp932(error.what());
}

}  // namespace zarn
