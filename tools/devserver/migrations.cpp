/*
 * Holds the SQLite schema as an ordered list of migration steps, each step a list of SQL
 * statements. The first step creates every table and index of the data model; the second adds the
 * store of Idempotency-Key claims. schemaMigrations builds the list once and hands back the same
 * vector on every call.
 */
#include "migrations.h"

namespace {

// Most tables carry restaurant_id, which scopes their rows to one restaurant; vehicules reach a
// restaurant through their company instead. Amounts, prices and stock are REAL, and timestamps are
// TEXT. Users keep a salt, a hash and an iteration count for the password, and access tokens are
// stored only by their hash.
QStringList initialSchema() {
    // slug and username are unique across all restaurants, while product category names are unique
    // only within one restaurant. order_ref is UNIQUE yet nullable, and SQLite lets any number of
    // rows hold NULL there. Orders and transactions are indexed by restaurant and creation time
    // for listing per restaurant in time order, and order items and their seats by parent id for
    // fetching children. ON DELETE CASCADE removes tokens, menu links, order items, their seats
    // and transaction items with their parent, but SQLite applies it only while foreign keys are
    // enabled on the connection.
    return {
        R"(CREATE TABLE restaurants (
            id INTEGER PRIMARY KEY, name TEXT NOT NULL, slug TEXT NOT NULL UNIQUE, description TEXT,
            phone TEXT, email TEXT, address TEXT, logo TEXT, logo_png BLOB, cachet TEXT,
            is_activated INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL))",
        R"(CREATE TABLE users (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, username TEXT NOT NULL UNIQUE, phone TEXT, email TEXT, role TEXT NOT NULL,
            service TEXT, fcmtoken TEXT, password_salt BLOB NOT NULL, password_hash BLOB NOT NULL,
            password_iterations INTEGER NOT NULL, created_at TEXT NOT NULL))",
        R"(CREATE TABLE access_tokens (
            id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
            token_hash BLOB NOT NULL UNIQUE, created_at TEXT NOT NULL))",
        R"(CREATE TABLE outbox (
            id INTEGER PRIMARY KEY, kind TEXT NOT NULL, body TEXT NOT NULL, created_at TEXT NOT NULL))",
        R"(CREATE TABLE menu_categories (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, description TEXT))",
        R"(CREATE TABLE plats (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, description TEXT, origine TEXT))",
        R"(CREATE TABLE accompaniments (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, description TEXT, price REAL))",
        R"(CREATE TABLE drinks (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, description TEXT, size TEXT, price REAL))",
        R"(CREATE TABLE menus (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            menu_categorie_id INTEGER REFERENCES menu_categories(id), plat_id INTEGER REFERENCES plats(id),
            name TEXT NOT NULL, description TEXT, price REAL, image_url TEXT,
            is_active INTEGER NOT NULL DEFAULT 1, is_customizable INTEGER NOT NULL DEFAULT 0))",
        R"(CREATE TABLE accompaniment_menus (
            id INTEGER PRIMARY KEY, menu_id INTEGER NOT NULL REFERENCES menus(id) ON DELETE CASCADE,
            accompaniment_id INTEGER NOT NULL REFERENCES accompaniments(id), quantity INTEGER NOT NULL))",
        R"(CREATE TABLE drink_menus (
            id INTEGER PRIMARY KEY, menu_id INTEGER NOT NULL REFERENCES menus(id) ON DELETE CASCADE,
            drink_id INTEGER NOT NULL REFERENCES drinks(id), quantity INTEGER NOT NULL))",
        R"(CREATE TABLE routes (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, departure_city TEXT, arrival_city TEXT, description TEXT))",
        R"(CREATE TABLE addresses (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            label TEXT, address TEXT NOT NULL, latitude TEXT, longitude TEXT))",
        R"(CREATE TABLE companies (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, contact TEXT, logo_path TEXT, logo_png BLOB))",
        R"(CREATE TABLE vehicules (
            id INTEGER PRIMARY KEY, company_id INTEGER NOT NULL REFERENCES companies(id),
            registration_no TEXT NOT NULL, type TEXT, model TEXT, capacity INTEGER,
            is_active INTEGER NOT NULL DEFAULT 1))",
        R"(CREATE TABLE customers (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, phone TEXT NOT NULL, type TEXT NOT NULL, vehicule_desc TEXT))",
        R"(CREATE TABLE trips (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            vehicule_id INTEGER NOT NULL REFERENCES vehicules(id), route_id INTEGER NOT NULL REFERENCES routes(id),
            collector_name TEXT NOT NULL, departure_time TEXT NOT NULL, statut TEXT NOT NULL))",
        R"(CREATE TABLE orders (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            user_id INTEGER REFERENCES users(id), order_ref TEXT UNIQUE, type TEXT NOT NULL,
            delivery_type TEXT, statut TEXT NOT NULL, delivery_address TEXT,
            address_id INTEGER REFERENCES addresses(id), seat_number TEXT, note TEXT,
            total_amount REAL NOT NULL, customer_id INTEGER REFERENCES customers(id),
            trip_id INTEGER REFERENCES trips(id), created_at TEXT NOT NULL, updated_at TEXT NOT NULL))",
        "CREATE INDEX orders_by_restaurant ON orders(restaurant_id, created_at)",
        R"(CREATE TABLE order_items (
            id INTEGER PRIMARY KEY, order_id INTEGER NOT NULL REFERENCES orders(id) ON DELETE CASCADE,
            menu_id INTEGER NOT NULL REFERENCES menus(id), quantity REAL NOT NULL, unit_price REAL NOT NULL,
            seat_numbers TEXT, comment TEXT))",
        "CREATE INDEX order_items_by_order ON order_items(order_id)",
        R"(CREATE TABLE order_item_seats (
            id INTEGER PRIMARY KEY,
            order_item_id INTEGER NOT NULL REFERENCES order_items(id) ON DELETE CASCADE,
            seat_number TEXT NOT NULL, statut TEXT NOT NULL))",
        "CREATE INDEX order_item_seats_by_item ON order_item_seats(order_item_id)",
        R"(CREATE TABLE product_categories (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            name TEXT NOT NULL, description TEXT, UNIQUE (restaurant_id, name)))",
        R"(CREATE TABLE products (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            product_category_id INTEGER NOT NULL REFERENCES product_categories(id), name TEXT NOT NULL,
            description TEXT, type TEXT NOT NULL, unit TEXT, stock REAL NOT NULL DEFAULT 0,
            unit_price REAL NOT NULL))",
        R"(CREATE TABLE transactions (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            user_id INTEGER REFERENCES users(id), order_id INTEGER REFERENCES orders(id), type TEXT NOT NULL,
            total_amount REAL NOT NULL, paid_amount REAL, discount REAL, statut TEXT NOT NULL,
            is_canceled INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL))",
        "CREATE INDEX transactions_by_restaurant ON transactions(restaurant_id, created_at)",
        R"(CREATE TABLE transaction_items (
            id INTEGER PRIMARY KEY,
            transaction_id INTEGER NOT NULL REFERENCES transactions(id) ON DELETE CASCADE,
            product_id INTEGER NOT NULL REFERENCES products(id), quantity REAL NOT NULL, unit_price REAL NOT NULL))",
    };
}

// One row per restaurant and Idempotency-Key. The database refuses a second claim of a key, so two
// requests can never both run its write. A claim without status is still running: its answer is
// stored in the same transaction as the write it answers.
QStringList idempotencyKeys() {
    // The UNIQUE pair scopes a key to one restaurant: the same key sent by two restaurants claims
    // two rows. Method, path and the body's SHA-256 are kept so that a later request reusing the
    // key can be compared with the one that claimed it. status, content_type and body stay NULL
    // until the answer is stored. The created_at index lets rows be found by age without scanning
    // the whole table.
    return {
        R"(CREATE TABLE idempotency_keys (
            id INTEGER PRIMARY KEY, restaurant_id INTEGER NOT NULL REFERENCES restaurants(id),
            idempotency_key TEXT NOT NULL, method TEXT NOT NULL, path TEXT NOT NULL,
            body_sha256 BLOB NOT NULL, status INTEGER, content_type TEXT, body BLOB,
            created_at TEXT NOT NULL, UNIQUE (restaurant_id, idempotency_key)))",
        "CREATE INDEX idempotency_keys_by_age ON idempotency_keys(created_at)",
    };
}

}  // namespace

// A function-local static, so the list is built on the first call only and its initialisation is
// thread-safe under C++11. Step 0 is the initial schema and step 1 the idempotency keys; a step
// appended at the end leaves the earlier ones at their positions.
const std::vector<QStringList>& schemaMigrations() {
    static const std::vector<QStringList> steps{initialSchema(), idempotencyKeys()};
    return steps;
}
