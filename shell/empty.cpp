// Keeps the shell library non-empty while its folder has only main().
namespace {}
