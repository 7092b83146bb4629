// Builds the precompiled headers that the test programs share; runs nothing.
int main() {
    return 0;
}
