/*
 * Reads a transport company: its contact and logo address as optional texts, and its vehicles as a
 * list of Vehicule records.
 */
#include "models/company.h"

Company Company::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Company company;
    company.id = reader.integer("id");
    company.name = reader.text("name");
    company.contact = reader.text("contact");
    company.logoUrl = reader.text("logo_url");
    company.vehicules = reader.list<Vehicule>("vehicules");
    return company;
}
