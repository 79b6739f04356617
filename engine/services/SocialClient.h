#pragma once
// A social-network client. The game only starts it; sharing features would join here.
namespace engine {

class SocialClient {
 public:
  virtual ~SocialClient() = default;
  virtual void Initialise() = 0;
  virtual bool IsInitialised() const = 0;
};

}  // namespace engine
