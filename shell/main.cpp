// Placeholder until the start-up code exists.
int main() { return 0; }
