// Keeps the library non-empty until its first source lands.
namespace harvel::i18n {}
