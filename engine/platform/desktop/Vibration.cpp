namespace engine {

// A desktop has nothing to buzz.
void VibratePlatform(int) {}

} // namespace engine
